#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "game/match/pool_manager.h"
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
  const int health = Health(w, tank);
  // Even where shells may hit teammates, the firing tank's own shell flies through it.
  Gm(w)->friendlyFire = true;
  Pool* pool = nullptr;
  s.In(w, [&] {
    tank->nextFire = 0.0f;
    tank->shoot({0.0f, 0.0f}, 0);
    pool = PoolManager::Find(engine::Templates::Get(kShellTemplate));
  });
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->active.size(), 1u);
  engine::GameObject* shell = pool->active[0].get();
  for (int frame = 0; frame < 5; ++frame) {
    s.In(w, [&] {
      shell->transform().SetPosition(tank->transform().position() + engine::Vector3{0, 0.5f, 0});
    });
    s.Step();
  }
  EXPECT_EQ(Health(w, tank), health);
  EXPECT_TRUE(shell->activeSelf());  // not spent on its own tank
  EXPECT_FALSE(w.log().Contains("bullet.damage:"));
}

}  // namespace
}  // namespace brontel::testing
