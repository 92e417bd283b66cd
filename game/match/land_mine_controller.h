#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/match/bullet.h"

namespace brontel {

class Player;

// The land mine: slides off along the turret's direction and goes off at the first tank contact that finds
// tanks it may hurt within its range, damaging up to four of them.
class LandMineController : public engine::ComponentOf<LandMineController, Bullet> {
 public:
  static constexpr std::int32_t kDamage = 3;
  static constexpr float kSpeed = 15.0f;
  static constexpr std::int32_t kMaxTargets = 4;
  static constexpr float kExplosionRange = 5.0f;

  LandMineController();
  LandMineController(const LandMineController&) = default;

  engine::Ref<engine::Rigidbody> _myRigidbody;
  engine::Ref<engine::SphereCollider> _sphereCol;
  std::vector<engine::Ref<Player>> targets;

  void OnCreated() override;
  void OnFirstFrame() override {}
  void OnUpdate() override {}
  void OnTriggerEnter(engine::Collider& other) override;

  void OnSpawn();
  void OnDespawn();

  bool IsFriendlyFire(const Player* origin, const Player* target) const;
};

}  // namespace brontel
