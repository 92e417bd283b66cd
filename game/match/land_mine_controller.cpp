/*
 * Follows a pooled life: spawning gives the mine its speed, a tank contact collects targets and
 * passes them on for damage, and despawning plays the explosion and stops the body. After the
 * match has ended contacts and explosions are skipped, but the body is still brought to rest.
 */
#include "game/match/land_mine_controller.h"

#include "engine/math/random.h"
#include "game/match/player.h"
#include "game/match/pool_manager.h"
#include "game/match/weapon_targets.h"

namespace brontel {

LandMineController::LandMineController() {
  Handle("OnSpawn", &LandMineController::OnSpawn);
  Handle("OnDespawn", &LandMineController::OnDespawn);
}

void LandMineController::OnCreated() {
  _myRigidbody = GetComponent<engine::Rigidbody>();
  _sphereCol = GetComponent<engine::SphereCollider>();
  // Overwrites the weapon values the object came with, so the constants decide.
  damage = kDamage;
  speed = kSpeed;
  maxTargets = kMaxTargets;
  explosionRange = kExplosionRange;
}

void LandMineController::OnSpawn() {
  if (_myRigidbody) _myRigidbody->velocity = transform().forward() * speed;
}

void LandMineController::OnTriggerEnter(engine::Collider& other) {
  if (other.GetComponent<Player>() == nullptr || weapon::MatchOver()) return;
  targets = weapon::CollectTargets(*this,
                                   [this](const Player* o, const Player* t) { return IsFriendlyFire(o, t); });
  weapon::DamageTargets(*this, targets);
}

void LandMineController::OnDespawn() {
  if (!weapon::MatchOver()) {
    // An empty list has no index to draw, so it must be ruled out first.
    if (!explosionFXs.empty()) {
      const auto& fx = explosionFXs[static_cast<std::size_t>(
          engine::Random::Range(0, static_cast<int>(explosionFXs.size())))];
      if (fx) PoolManager::Spawn(fx.get(), transform().position(), transform().rotation());
    }
    weapon::PlayExplosionSound(explosionClip, transform().position());
  }
  if (_myRigidbody) {
    _myRigidbody->velocity = engine::Vector3::zero();
    // OnSpawn sets the velocity but not the spin, so a leftover spin would carry over into the
    // next use.
    _myRigidbody->angularVelocity = engine::Vector3::zero();
  }
}

bool LandMineController::IsFriendlyFire(const Player* origin, const Player* target) const {
  return Bullet::IsFriendlyFire(origin, target);
}

}  // namespace brontel
