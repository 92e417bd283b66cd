/*
 * Waits unseen and unmoving where it was spawned until a tank touches it, then collects the tanks
 * in range and passes them on for damage. The explosion effect and sound belong to despawning,
 * which also brings the body to rest for the next use.
 */
#include "game/match/neuclear_controller.h"

#include "engine/platform/log.h"
#include "game/match/player.h"
#include "game/match/pool_manager.h"
#include "game/match/weapon_targets.h"

namespace brontel {

NeuclearController::NeuclearController() {
  Handle("OnSpawn", &NeuclearController::OnSpawn);
  Handle("OnDespawn", &NeuclearController::OnDespawn);
}

void NeuclearController::OnCreated() {
  _myRigidbody = GetComponent<engine::Rigidbody>();
  _sphereCol = GetComponent<engine::SphereCollider>();
  damage = kDamage;
  speed = kSpeed;
  maxTargets = kMaxTargets;
  explosionRange = kExplosionRange;
}

void NeuclearController::OnSpawn() {
  // Speed and damage are set again at each spawn, so a change made during an earlier use does not
  // last.
  speed = kSpeed;
  damage = kDamage;
  // The bomb gets no push: speed holds kSpeed, but the body starts at rest.
  if (_myRigidbody) _myRigidbody->velocity = engine::Vector3::zero();
  if (renderer) renderer->SetEnabled(false);
}

void NeuclearController::OnTriggerEnter(engine::Collider& other) {
  if (other.GetComponent<Player>() == nullptr) return;
  targets = weapon::CollectTargets(*this,
                                   [this](const Player* o, const Player* t) { return IsFriendlyFire(o, t); });
  weapon::DamageTargets(*this, targets);
}

void NeuclearController::OnDespawn() {
  if (explosionFX) PoolManager::Spawn(explosionFX.get(), transform().position(), transform().rotation());
  weapon::PlayExplosionSound(explosionClip, transform().position());
  if (_myRigidbody) {
    _myRigidbody->velocity = engine::Vector3::zero();
    // Spin is cleared here because OnSpawn resets the velocity alone.
    _myRigidbody->angularVelocity = engine::Vector3::zero();
  }
}

bool NeuclearController::IsFriendlyFire(const Player* origin, const Player* target) const {
  if (target != nullptr && !target->destroyed())
    engine::Debug::Log("IsFriendlyFire:" + target->gameObject().name);
  return Bullet::IsFriendlyFire(origin, target);
}

}  // namespace brontel
