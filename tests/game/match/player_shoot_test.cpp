#include <gtest/gtest.h>

#include <cmath>

#include "support/player_world.h"

namespace brontel::testing {
namespace {

class PlayerShoot : public PlayerWorlds {
 protected:
  // One offline device in the arena with its tank started.
  engine::World& Offline(const std::function<void(UserData&)>& profileSetup = {}) {
    engine::World& w = AddDevice("solo", profileSetup);
    JoinOffline(w);
    LoadArena(w);
    EXPECT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
    s.Step(2);
    return w;
  }
  Pool* ShellPool(engine::World& w) {
    Pool* pool = nullptr;
    s.In(w, [&] { pool = PoolManager::Find(engine::Templates::Get(kShellTemplate)); });
    return pool;
  }
  std::size_t ShellsOut(engine::World& w) {
    Pool* pool = ShellPool(w);
    return pool != nullptr ? pool->active.size() : 0;
  }
};

TEST_F(PlayerShoot, HeldFireStickShootsOncePerFireRate) {
  engine::World& w = Offline();
  Stick(w, "Fire", {1.0f, 0.0f});
  s.Step(1);
  EXPECT_EQ(ShellsOut(w), 1u);  // the first shot leaves at once
  s.Step(7);                    // 0.14 s more: still inside the cool-down
  EXPECT_EQ(ShellsOut(w), 1u);
  s.Step(1);  // 0.16 s after the first shot: strictly more than 0.15
  EXPECT_EQ(ShellsOut(w), 2u);
  s.Step(41);  // one second held in all: shots at 0, 0.16, ..., 0.96
  EXPECT_EQ(ShellsOut(w), 7u);
  EXPECT_EQ(Own(w)->turretRotation, 90);
}

TEST_F(PlayerShoot, ShotCallCarriesTheMuzzleInTruncatedTenths) {
  engine::World& w = Offline();
  Player* tank = Own(w);
  // Place the muzzle at (12.37, y, -4.56): the call carries (123, -45), so the shell is placed 60 % of the
  // way from the muzzle toward (12.3, -4.5).
  s.In(w, [&] {
    tank->shotPos->SetPosition({12.37f, 0.5f, -4.56f});
    tank->shoot({0.0f, 0.0f}, 0);
  });
  Pool* pool = ShellPool(w);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->active.size(), 1u);
  s.In(w, [&] {
    const engine::Vector3 p = pool->active[0]->transform().position();
    EXPECT_NEAR(p.x, 12.37f + 0.6f * (12.3f - 12.37f), 1e-4f);
    EXPECT_NEAR(p.z, -4.56f + 0.6f * (-4.5f + 4.56f), 1e-4f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    Bullet* shell = pool->active[0]->GetComponent<Bullet>();
    EXPECT_EQ(shell->owner.get(), &tank->gameObject());
    EXPECT_EQ(shell->speed, 15.0f);
    EXPECT_FALSE(shell->bTargetBullet);
  });
}

TEST_F(PlayerShoot, PlainShellPassesThroughAWallAndReturnsAfterItsLife) {
  engine::World& w = Offline();
  Player* tank = Own(w);
  engine::GameObject* wall = nullptr;
  s.In(w, [&] {
    wall = engine::GameObject::Create("Wall");
    wall->transform().SetPosition({0.0f, 0.5f, 0.0f});
    wall->AddComponent<engine::BoxCollider>()->size = {1.0f, 4.0f, 40.0f};
    tank->turretRotation = 90;  // toward +x, through the wall at x = 0
    tank->shoot({0.0f, 0.0f}, 0);
  });
  Pool* pool = ShellPool(w);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->active.size(), 1u);
  engine::GameObject* shell = pool->active[0].get();
  s.Step(36);  // 0.72 s: the shell has crossed the wall and flies on
  s.In(w, [&] {
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_GT(shell->transform().position().x, 2.0f);
  });
  s.Step(37);  // 1.46 s
  EXPECT_TRUE(shell->activeSelf());
  s.Step(4);  // 1.54 s
  EXPECT_FALSE(shell->activeSelf());
  EXPECT_TRUE(pool->active.empty());
  EXPECT_EQ(pool->inactive.size(), 1u);
}

TEST_F(PlayerShoot, FriendlyFireDecidesWhetherATeammateIsHit) {
  for (bool friendlyFire : {false, true}) {
    engine::World& w = Offline();
    Player* tank = Own(w);
    Player* mate = nullptr;
    s.In(w, [&] {
      GameManager::instance->friendlyFire = friendlyFire;
      // Offline every tank of the player is on the player's team.
      engine::GameObject* go = net::NetworkClient::Current().Instantiate(kTankTemplate, {-1.0f, 0.0f, 0.0f},
                                                                         engine::Quaternion::identity());
      mate = go->GetComponent<Player>();
    });
    s.Step(2);
    s.In(w, [&] {
      PlayerExtensions::SetHealth(tank->GetView(), 100);
      tank->turretRotation = 90;
      tank->shoot({0.0f, 0.0f}, 0);
    });
    Pool* pool = ShellPool(w);
    engine::GameObject* shell = pool->active[0].get();
    s.Step(25);
    // Both tanks share the one local member's health property.
    EXPECT_EQ(Health(w, mate), friendlyFire ? 97 : 100) << friendlyFire;
    EXPECT_EQ(shell->activeSelf(), !friendlyFire) << friendlyFire;
    s.RemoveWorld(w);
  }
}

TEST_F(PlayerShoot, GuidedSelectionWithoutAnEnemyInRangeFiresPlainShellsAndKeepsTheStock) {
  engine::World& w = Offline([](UserData& p) { p.Weapon3(5); });
  Player* tank = Own(w);
  s.In(w, [&] {
    GameManager::instance->bGuided = true;
    tank->Shoot({1.0f, 0.0f});
  });
  EXPECT_EQ(ShellsOut(w), 1u);
  EXPECT_EQ(Profile(w)->Weapon3(), 5);
}

TEST_F(PlayerShoot, TripleGuidedShellFiresAtUpToThreeTargetsForOneUnit) {
  struct Row {
    std::size_t targets, shells;
  };
  for (const Row& r : {Row{1, 1}, Row{5, 3}}) {
    engine::World& w = Offline([](UserData& p) { p.Weapon4(4); });
    Player* tank = Own(w);
    s.In(w, [&] {
      tank->bullets.resize(6, tank->bullets[0]);  // the homing kind shares the plain shell's template here
      std::vector<engine::Vector3> targets;
      for (std::size_t i = 0; i < r.targets; ++i) targets.push_back({5.0f, 0.0f, static_cast<float>(i)});
      tank->CmdTrippleShoot({0, 0}, 90, targets);
    });
    Pool* pool = ShellPool(w);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->active.size(), r.shells) << r.targets;
    s.In(w, [&] {
      for (std::size_t j = 0; j < r.shells; ++j) {
        Bullet* shell = pool->active[j]->GetComponent<Bullet>();
        EXPECT_TRUE(shell->bTargetBullet);
        EXPECT_EQ(shell->targetTrPos.z, static_cast<float>(j));
      }
    });
    EXPECT_EQ(Profile(w)->Weapon4(), 3) << r.targets;
    s.RemoveWorld(w);
  }
}

TEST_F(PlayerShoot, SplashShellDamagesTheTanksAroundItsContact) {
  engine::World& w = Offline();
  Player* tank = Own(w);
  std::vector<Player*> others;
  s.In(w, [&] {
    GameManager::instance->friendlyFire = true;
    for (float z : {0.0f, 2.0f, -2.0f, 9.0f}) {
      engine::GameObject* go =
          C(w).Instantiate(kTankTemplate, {-1.0f, 0.0f, z}, engine::Quaternion::identity());
      others.push_back(go->GetComponent<Player>());
    }
  });
  s.Step(2);
  s.In(w, [&] {
    Bullet* prefab = engine::Templates::Get(kShellTemplate)->GetComponent<Bullet>();
    prefab->maxTargets = 4;
    prefab->explosionRange = 5.0f;
    PlayerExtensions::SetHealth(tank->GetView(), 100);
    tank->turretRotation = 90;
    tank->shoot({0.0f, 0.0f}, 0);
  });
  s.Step(25);
  // Offline all these tanks carry the one local member's health: three tanks within 5 units, 3 each; the
  // fourth, 9 units off, is spared.
  EXPECT_EQ(Health(w, tank), 91);
}

TEST_F(PlayerShoot, WithTheThroughSelectionAShellHitsEveryTankOnItsWay) {
  engine::World& w = Offline([](UserData& p) { p.Weapon2(5); });
  Player* tank = Own(w);
  s.In(w, [&] {
    tank->bullets.resize(4, tank->bullets[0]);
    GameManager::instance->friendlyFire = true;
    for (float x : {-1.0f, 3.0f})
      C(w).Instantiate(kTankTemplate, {x, 0.0f, 0.0f}, engine::Quaternion::identity());
  });
  s.Step(2);
  s.In(w, [&] {
    GameManager::instance->bThrough = true;  // after the extra tanks' start-up, which resets the selection
    PlayerExtensions::SetHealth(tank->GetView(), 100);
    tank->turretRotation = 90;
    tank->ShootThrough({0.0f, 0.0f}, 0);
  });
  s.Step(40);
  EXPECT_EQ(Health(w, tank), 94);  // both tanks, which share the local member's health
  EXPECT_EQ(Profile(w)->Weapon2(), 4);
}

TEST_F(PlayerShoot, MalformedShotCallsAreIgnored) {
  engine::World& w = Offline();
  Player* tank = Own(w);
  s.In(w, [&] {
    tank->CmdShoot({}, 0);
    tank->CmdShoot({1, 2, 3}, 0);
    tank->CmdShootBot({5}, 0);
  });
  EXPECT_EQ(ShellsOut(w), 0u);
}

TEST_F(PlayerShoot, BotShellIsSilentCarriesTenDamageAndNoTeam) {
  engine::World& w = Offline([](UserData& p) { p.SFX(1); });
  Player* tank = Own(w);
  s.In(w, [&] {
    tank->shotClip = engine::AudioClip::Make("shot", 0.2f);
    tank->gameObject().AddComponent<engine::AudioSource>();
    tank->shootBot({0.0f, 0.0f}, 1);
  });
  Pool* pool = ShellPool(w);
  ASSERT_EQ(pool->active.size(), 1u);
  Bullet* shell = pool->active[0]->GetComponent<Bullet>();
  EXPECT_EQ(shell->damage, 10);
  EXPECT_EQ(shell->team, -1);
  EXPECT_EQ(shell->speed, 10.0f);
  EXPECT_EQ(tank->GetComponent<engine::AudioSource>()->playCount(), 0);
  s.Step(10);  // past the cool-down: a plain shot of the player's own tank is heard
  s.In(w, [&] { tank->shoot({0.0f, 0.0f}, 0); });
  EXPECT_EQ(tank->GetComponent<engine::AudioSource>()->history().size(), 1u);
}

}  // namespace
}  // namespace brontel::testing
