#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "support/player_world.h"

namespace brontel::testing {
namespace {

class BulletFlight : public PlayerWorlds {};

TEST_F(BulletFlight, BallisticVelocityAtFortyFiveDegrees) {
  engine::World& w = AddDevice("solo");
  s.In(w, [&] {
    auto* go = engine::GameObject::Create("Shell");
    Bullet* shell = go->AddComponent<Bullet>();
    const float g = engine::Physics::gravity().magnitude();
    struct Row {
      engine::Vector3 target;
      float speed;  // expected magnitude; 0: unreachable
    };
    const Row rows[] = {
        {{10.0f, 0.0f, 0.0f}, std::sqrt(10.0f * g)},  // level ground
        {{0.0f, 10.0f, 0.0f}, 0.0f},                  // straight above: no horizontal direction
        {{10.0f, -20.0f, 0.0f}, 0.0f},                // far below: the arc formula gives no number
    };
    for (const Row& r : rows) {
      const engine::Vector3 v = shell->BallisticVelocity(r.target, 45.0f);
      EXPECT_NEAR(v.magnitude(), r.speed, 1e-3f) << r.target.x << "," << r.target.y;
      if (r.speed > 0.0f) {
        EXPECT_NEAR(v.y, v.x, 1e-3f);  // 45 degrees of elevation
      }
    }
  });
}

TEST_F(BulletFlight, ShellNeverHitsTheTankThatFiredIt) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  LoadArena(w);
  ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
  s.Step(2);
  Player* tank = Own(w);
  s.In(w, [&] {
    auto* go = engine::GameObject::Create("Shell");
    Bullet* shell = go->AddComponent<Bullet>();
    shell->owner = &tank->gameObject();
    EXPECT_TRUE(shell->IsFriendlyFire(tank, tank));
    EXPECT_TRUE(shell->IsFriendlyFire(tank, nullptr));
  });
}

}  // namespace
}  // namespace brontel::testing
