/*
 * Separates finding targets from hurting them: a tank contact merely records who is in range, and
 * the damage falls when the fuse returns the mine to its pool. The target list is the link between
 * the two and is emptied at each spawn.
 */
#include "game/match/mine_controller.h"

#include "engine/math/random.h"
#include "engine/platform/log.h"
#include "game/match/player.h"
#include "game/match/pool_manager.h"
#include "game/match/weapon_targets.h"

namespace brontel {

MineController::MineController() {
  Handle("OnSpawn", &MineController::OnSpawn);
  Handle("OnDespawn", &MineController::OnDespawn);
}

void MineController::OnCreated() {
  _myRigidbody = GetComponent<engine::Rigidbody>();
  _sphereCol = GetComponent<engine::SphereCollider>();
  damage = kDamage;
  speed = kSpeed;
  maxTargets = kMaxTargets;
  explosionRange = kExplosionRange;
}

void MineController::OnSpawn() {
  // A reused mine must not remember the tanks of its previous throw.
  targets.clear();
  if (_myRigidbody) _myRigidbody->velocity = transform().forward() * speed;
  // This delayed return is the fuse; OnDespawn does the exploding.
  PoolManager::Despawn(&gameObject(), kFuseSeconds);
}

void MineController::OnTriggerEnter(engine::Collider& other) {
  if (other.GetComponent<Player>() == nullptr || weapon::MatchOver()) return;
  // Replaces the earlier list instead of adding to it: if one contact finds two tanks and a later
  // one finds just the second, the first takes no damage.
  targets = weapon::CollectTargets(*this,
                                   [this](const Player* o, const Player* t) { return IsFriendlyFire(o, t); });
}

void MineController::OnDespawn() {
  if (!weapon::MatchOver()) {
    if (!explosionFXs.empty()) {
      const auto& fx = explosionFXs[static_cast<std::size_t>(
          engine::Random::Range(0, static_cast<int>(explosionFXs.size())))];
      if (fx) PoolManager::Spawn(fx.get(), transform().position(), transform().rotation());
    }
    weapon::PlayExplosionSound(explosionClip, transform().position());
    // The list is moved out before any damage is dealt, so the loop runs over its own copy and the
    // mine already holds no targets.
    const std::vector<engine::Ref<Player>> victims = std::move(targets);
    targets.clear();
    for (const auto& victim : victims) {
      // A tank that has gone since the contact yields null and is skipped.
      if (Player* tank = victim.get()) tank->TakeDamage(this);
    }
  }
  if (_myRigidbody) {
    _myRigidbody->velocity = engine::Vector3::zero();
    // OnSpawn does not reset the spin, so it has to be cleared here.
    _myRigidbody->angularVelocity = engine::Vector3::zero();
  }
}

bool MineController::IsFriendlyFire(const Player* origin, const Player* target) const {
  if (target != nullptr && !target->destroyed())
    engine::Debug::Log("IsFriendlyFire:" + target->gameObject().name);
  return Bullet::IsFriendlyFire(origin, target);
}

}  // namespace brontel
