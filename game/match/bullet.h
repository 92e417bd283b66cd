#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "services/net/network_behaviour.h"

namespace brontel {

class Player;

// One peer's own copy of a shell, handed out by that peer's pools when a shot call arrives. It flies
// straight, or homes on `targetTrPos`, applies hits through Player::TakeDamage and goes back to its pool on a
// hit or after `despawnDelay`. Derived weapons replace its message handlers by registering the same names.
class Bullet : public engine::ComponentOf<Bullet, net::NetworkBehaviour> {
 public:
  static constexpr float kHomingAngle = 45.0f;
  static constexpr float kHomingTurnRate = 10.0f;
  static constexpr float kHomingSpeed = 15.0f;

  Bullet();
  Bullet(const Bullet&) = default;

  float speed = 10.0f;
  float despawnDelay = 1.5f;
  std::int32_t damage = 3;
  std::int32_t maxTargets = 1;
  float explosionRange = 1.0f;
  engine::AudioClipPtr hitClip;
  engine::AudioClipPtr explosionClip;
  std::vector<engine::Ref<engine::GameObject>> hitFXs;
  std::vector<engine::Ref<engine::GameObject>> explosionFXs;
  engine::Ref<engine::GameObject> explosionFX;
  engine::Ref<engine::Rigidbody> myRigidbody;
  engine::Ref<engine::SphereCollider> sphereCol;
  engine::Ref<engine::GameObject> owner;
  std::int32_t team = -1;
  engine::Vector3 targetTrPos;
  bool bTargetBullet = false;
  std::int32_t bounce = 0;
  std::int32_t maxBounce = 0;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Pooled-object messages.
  void OnSpawn();
  void AutoFire();
  void OnDespawn();

  // True when a contact of this shell between origin (the firing tank) and target is to be ignored.
  bool IsFriendlyFire(const Player* origin, const Player* target) const;
  // Launch velocity that carries the shell from where it is to `destination` on a ballistic arc at `angle`
  // degrees of elevation; zero when the point cannot be reached so.
  engine::Vector3 BallisticVelocity(const engine::Vector3& destination, float angle) const;
  engine::Vector3 BallisticVelocity2(const engine::Vector3& direction, float angle) const;

 private:
  Player* OwnerTank() const;
};

}  // namespace brontel
