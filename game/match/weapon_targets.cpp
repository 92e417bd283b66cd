/*
 * Supplies the steps a special weapon's burst is built from: finding the tanks in range, playing
 * the sound and dealing the damage. The target list passes from the search to the damage step as
 * references, which are read again at each hit.
 */
#include "game/match/weapon_targets.h"

#include <algorithm>

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "game/match/audio_manager.h"
#include "game/match/bullet.h"
#include "game/match/player.h"
#include "game/match/pool_manager.h"
#include "game/network/game_manager.h"
#include "game/profile/user_data.h"

namespace brontel::weapon {

namespace {
constexpr int kTankLayerMask = 1 << engine::LayerMask::kPlayer;
}  // namespace

Player* OwnerTank(const Bullet& weapon) {
  return weapon.owner ? weapon.owner->GetComponent<Player>() : nullptr;
}

bool MatchOver() {
  return GameManager::instance.get() && GameManager::instance->IsGameOver();
}

std::vector<engine::Ref<Player>> CollectTargets(
    const Bullet& weapon, const std::function<bool(const Player* origin, const Player* target)>& friendly) {
  std::vector<engine::Ref<Player>> targets;
  const Player* origin = OwnerTank(weapon);
  const auto colliders =
      engine::Physics::OverlapSphere(weapon.transform().position(), weapon.explosionRange, kTankLayerMask);
  for (engine::Collider* collider : colliders) {
    // Only accepted tanks count towards the limit, so friendly ones use up no place; a limit of 0
    // gives an empty list.
    if (static_cast<int>(targets.size()) >= weapon.maxTargets) break;
    Player* tank = collider->GetComponent<Player>();
    if (tank == nullptr) continue;
    if (std::find(targets.begin(), targets.end(), tank) != targets.end()) continue;
    // `origin` is null when the weapon has no owner tank, so `friendly` has to accept that.
    if (friendly(origin, tank)) continue;
    targets.emplace_back(tank);
  }
  return targets;
}

void PlayExplosionSound(const engine::AudioClipPtr& clip, const engine::Vector3& position) {
  UserData* profile = UserData::instance.get().get();
  if (profile == nullptr || profile->SFX() <= 0 || !clip) return;
  AudioManager::Play3D(clip, position, 0.0f);
}

void DamageTargets(Bullet& weapon, std::vector<engine::Ref<Player>> targets) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (Player* tank = targets[i].get()) tank->TakeDamage(&weapon);
    // Tied to the index, so the weapon is returned once at most, and not at all for an empty list.
    // Later victims are still damaged with it after its return.
    if (i == 0) PoolManager::Despawn(&weapon.gameObject());
  }
}

}  // namespace brontel::weapon
