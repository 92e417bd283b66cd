#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/match/bullet.h"

namespace brontel {

class Player;

// The timed mine the grenade throws: flies for three seconds, noting at each tank contact the tanks within
// its range, and on going off damages the tanks of its last list wherever they are by then.
class MineController : public engine::ComponentOf<MineController, Bullet> {
 public:
  static constexpr std::int32_t kDamage = 5;
  static constexpr float kSpeed = 15.0f;
  static constexpr std::int32_t kMaxTargets = 4;
  static constexpr float kExplosionRange = 10.0f;
  static constexpr float kFuseSeconds = 3.0f;

  MineController();
  MineController(const MineController&) = default;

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
