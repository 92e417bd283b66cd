#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/particle_system.h"

namespace brontel {

// A pooled particle effect: replays its systems with a fresh seed at every hand-out and goes back to its pool
// once the longest of them has run.
class PoolParticle : public engine::ComponentOf<PoolParticle> {
 public:
  static constexpr std::size_t kSystemsRoom = 4;  // an effect's systems, commonly a flash and a smoke

  float delay = 0.0f;  // 0 or less: the longest system's duration, found when created
  std::vector<engine::Ref<engine::ParticleSystem>> pSystems;

  PoolParticle();
  PoolParticle(const PoolParticle& other);
  void OnCreated() override;
  void OnSpawn();
};

}  // namespace brontel
