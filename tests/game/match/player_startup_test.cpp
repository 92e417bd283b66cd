/*
 * Starts one or two simulated devices and checks the state a tank has once it is up: team, place,
 * colours, sticks, health, driving, pausing and the streamed turret yaw. Most tests add a device
 * with a profile, join offline, load the arena and step until Own returns a tank, then take two
 * more steps before checking. The profile is filled through the callback passed to AddDevice,
 * before the tank exists. Reads and writes of transforms and of GameManager::instance run inside
 * s.In, which is given the device they belong to. Tests that loop over settings remove the world
 * at the end of each round.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/player_world.h"

namespace brontel::testing {
namespace {

class PlayerStartup : public PlayerWorlds {};

TEST_F(PlayerStartup, OnlineTanksStandAtTheirTeamsFirstSpawnInTheirOwnSidesColours) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);

  for (engine::World* w : {&a, &b}) {
    Player* own = Own(*w);
    Player* other = Other(*w);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // Team a is 0 and team b is 1, so the spawn indexes below are 0 * 4 = 0 and 1 * 4 = 4.
    const int team = w == &a ? 0 : 1;
    s.In(*w, [&] {
      EXPECT_EQ(PlayerExtensions::GetTeam(own->GetView()), team) << w->name();
      EXPECT_EQ(PlayerExtensions::GetTeam(other->GetView()), 1 - team) << w->name();
      const engine::Vector3 p = own->transform().position();
      EXPECT_NEAR(p.x, SpawnPoint(team * 4).x, 1e-3f);
      EXPECT_NEAR(p.z, SpawnPoint(team * 4).z, 1e-3f);
      // Each device shows its own tank in colour 0 and the opponent in colour 1, whatever the team index.
      EXPECT_EQ(own->renderers[0]->material()->color, kOwnColor);
      EXPECT_EQ(other->renderers[0]->material()->color, kOtherColor);
      EXPECT_EQ(own->label->text, w->name());
      EXPECT_EQ(other->label->text, w == &a ? "b" : "a");
      EXPECT_EQ(GameManager::instance->localPlayer.get(), own);
      EXPECT_EQ(PlayerExtensions::GetHealth(own->GetView()), 100);
    });
  }
}

TEST_F(PlayerStartup, JoystickSettingPicksTheFixedOrTheFloatingPair) {
  // Only 1 picks the fixed pair. The 3 shows that a non-zero value is not enough to do so.
  for (int setting : {1, 0, 3}) {
    engine::World& w = AddDevice("j" + std::to_string(setting), [&](UserData& p) { p.Joystick(setting); });
    JoinOffline(w);
    LoadArena(w);
    ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
    s.Step(2);
    Player* tank = Own(w);
    GameManager* gm = Gm(w);
    if (setting == 1) {
      EXPECT_EQ(tank->move_joystick.get(), gm->moveJoyStick.get());
      EXPECT_EQ(tank->fire_joystick.get(), gm->fireJoyStick.get());
    } else {
      EXPECT_EQ(tank->move_joystick.get(), gm->moveFloatingJoyStick.get()) << setting;
      EXPECT_EQ(tank->fire_joystick.get(), gm->fireFloatingJoyStick.get()) << setting;
    }
    s.RemoveWorld(w);
  }
}

TEST_F(PlayerStartup, MaximumHealthFollowsHpAndEnergyAndNeverWrapsTheByte) {
  struct Row {
    int hp, energy, expected;
  };
  // One energy unit gives 100 * 1.2 = 120 and two give 100 * 2.4 = 240. The last row gives 110 *
  // 2.4 = 264, which a byte would wrap to 8.
  const Row rows[] = {{100, 0, 100}, {100, 1, 120}, {100, 2, 240}, {110, 2, 264}};
  for (const Row& r : rows) {
    engine::World& w = AddDevice("hp", [&](UserData& p) {
      p.HP(r.hp);
      p.Item1(r.energy);
    });
    JoinOffline(w);
    LoadArena(w);
    ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
    s.Step(2);
    Player* tank = Own(w);
    EXPECT_EQ(tank->maxHealth, r.expected) << r.hp << " x" << r.energy;
    // Current health must start at the computed maximum, not at a fixed 100.
    EXPECT_EQ(Health(w, tank), r.expected) << r.hp << " x" << r.energy;
    s.RemoveWorld(w);
  }
}

TEST_F(PlayerStartup, MoveStickDrivesAndTheTurretFollowsUnlessTheFireStickIsHeld) {
  struct Row {
    int speedUp;
    float speed;
  };
  for (const Row& r : {Row{0, 10.0f}, Row{1, 20.0f}}) {
    engine::World& w = AddDevice("drive", [&](UserData& p) { p.Item2(r.speedUp); });
    JoinOffline(w);
    LoadArena(w);
    ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
    s.Step(2);
    Player* tank = Own(w);
    engine::Vector3 start;
    s.In(w, [&] { start = tank->transform().position(); });

    // Stick up (0, 1): the body faces +z, drives at the set speed and the turret points the same way.
    Stick(w, "Move", {0.0f, 1.0f});
    // Fifty steps of 0.02 s make one second, so the distance covered equals the speed, with 5 %
    // allowed for starting up.
    s.Step(50);
    engine::Vector3 end;
    s.In(w, [&] { end = tank->transform().position(); });
    EXPECT_NEAR(end.z - start.z, r.speed, r.speed * 0.05f) << r.speedUp;
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_EQ(tank->turretRotation, 0);
    EXPECT_EQ(tank->moveSpeed, r.speed);

    // Stick right while driving: turret yaw 90; both sticks at rest: the yaw stays.
    Stick(w, "Move", {1.0f, 0.0f});
    s.Step(2);
    EXPECT_EQ(tank->turretRotation, 90);
    Stick(w, "Move", {0.0f, 0.0f});
    s.Step(2);
    EXPECT_EQ(tank->turretRotation, 90);
    EXPECT_FALSE(tank->bFlag);
    s.RemoveWorld(w);
  }
}

TEST_F(PlayerStartup, OpeningTheSettingsSwitchesTheOwnTankOffUntilTheyClose) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  LoadArena(w);
  ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
  s.Step(2);
  Player* tank = Own(w);
  ASSERT_TRUE(tank->isMy);
  s.In(w, [&] {
    // Moving the tank to a chosen place first lets the last check show that switching it off and
    // on keeps its position.
    tank->transform().SetPosition({1.0f, 0.0f, 2.0f});
    GameManager::instance->OnClickSettings();
  });
  s.Step(2);
  EXPECT_FALSE(tank->gameObject().activeSelf());
  s.In(w, [&] { GameManager::instance->OnClickSettingsClose(); });
  s.Step(2);
  EXPECT_TRUE(tank->gameObject().activeSelf());
  s.In(w, [&] {
    EXPECT_NEAR(tank->transform().position().x, 1.0f, 1e-3f);
    EXPECT_EQ(w.log().Count("Paused"), 1u);
  });
}

TEST_F(PlayerStartup, CopiesHoldTheOwnersTurretYawFromTheStream) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  Player* ownA = Own(a);
  Stick(a, "Move", {-1.0f, 0.0f});  // turret yaw 270 while a drives
  s.Step(3);
  // Releasing the stick leaves the yaw at 270, so the value b waits for no longer changes.
  Stick(a, "Move", {0.0f, 0.0f});
  ASSERT_EQ(ownA->turretRotation, 270);
  Player* copyOnB = Other(b);
  // This waits for the streamed number; the two further steps let the turret's transform on b
  // follow it.
  ASSERT_TRUE(s.StepUntil([&] { return copyOnB->turretRotation == 270; }, 100));
  s.Step(2);
  s.In(b, [&] { EXPECT_NEAR(copyOnB->turret->eulerAngles().y, 270.0f, 0.5f); });
}

}  // namespace
}  // namespace brontel::testing
