#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "game/match/bullet.h"

namespace brontel {

class Player;

// The nuclear bomb: stays invisible where it was made and goes off at the first tank contact that finds a
// tank it may hurt within its range, damaging up to four of them.
class NeuclearController : public engine::ComponentOf<NeuclearController, Bullet> {
 public:
  static constexpr std::int32_t kDamage = 1000;
  static constexpr float kSpeed = 20.0f;
  static constexpr std::int32_t kMaxTargets = 4;
  static constexpr float kExplosionRange = 10.0f;

  NeuclearController();
  NeuclearController(const NeuclearController&) = default;

  engine::Ref<engine::Rigidbody> _myRigidbody;
  engine::Ref<engine::SphereCollider> _sphereCol;
  std::vector<engine::Ref<Player>> targets;
  engine::Ref<engine::MeshRenderer> renderer;

  void OnCreated() override;
  void OnFirstFrame() override {}
  void OnUpdate() override {}
  void OnTriggerEnter(engine::Collider& other) override;

  void OnSpawn();
  void OnDespawn();

  bool IsFriendlyFire(const Player* origin, const Player* target) const;
};

}  // namespace brontel
