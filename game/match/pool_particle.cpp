#include "game/match/pool_particle.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/match/pool_manager.h"

namespace brontel {

PoolParticle::PoolParticle() {
  Handle("OnSpawn", &PoolParticle::OnSpawn);
}

PoolParticle::PoolParticle(const PoolParticle& other)
    : ComponentOf(other), delay(other.delay), pSystems(other.pSystems) {
  // A copy made ahead of its first hand-out finds its systems then without allocating.
  pSystems.reserve(kSystemsRoom);
}

void PoolParticle::OnCreated() {
  thread_local std::vector<engine::ParticleSystem*> found;
  gameObject().GetComponentsInChildren(found, true);
  pSystems.clear();
  for (engine::ParticleSystem* ps : found) pSystems.emplace_back(ps);
  if (delay <= 0.0f) {
    for (const auto& ps : pSystems) {
      if (ps && ps->main.duration > delay) delay = ps->main.duration;
    }
  }
}

void PoolParticle::OnSpawn() {
  for (const auto& ps : pSystems) {
    if (!ps) continue;
    ps->Stop(false);
    ps->useAutoRandomSeed = false;
    // Two 16-bit halves: the world's source hands out ints only.
    auto& random = world().random();
    const auto high = static_cast<std::uint32_t>(random.NextRange(0, 0x10000));
    const auto low = static_cast<std::uint32_t>(random.NextRange(0, 0x10000));
    ps->randomSeed = (high << 16) | low;
    ps->Play(false);
  }
  PoolManager::Despawn(&gameObject(), delay);
}

}  // namespace brontel
