/*
 * Drives tanks onto spawners and zones on simulated devices, then checks what the devices hold:
 * the copy in play, its carrier, the due time and the score. Pickups offers one offline device or
 * a master with a second client, and Flags extends the pair with one tank per device. State is set
 * inside s.In, which makes that device the current one for static calls. A drive brings about the
 * contact, and s.Step or s.StepUntil runs frames until the devices agree. Objects belong to one
 * device, so the other device's tank or spawner is looked up there by actor number or name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/bots_scene.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"

namespace brontel::testing {
namespace {

using engine::Vector3;

// Parking spot off the spawners and zones. A tank left standing on a spawner could take the
// returning copy before the test gets to see it.
constexpr Vector3 kAway{0.0f, 0.0f, 40.0f};

struct Pickups : PickupWorlds {
  net::NetworkView* ViewOf(engine::GameObject* tank) { return tank->GetComponent<net::NetworkView>(); }
  Player* PlayerOf(engine::GameObject* tank) { return tank->GetComponent<Player>(); }

  // Offline device on the pick-up map with its own tank.
  engine::World& Solo(const std::string& name) {
    engine::World& w = AddPickupDevice(name);
    JoinOffline(w);
    LoadMap(w);
    return w;
  }
  // Two online devices on the map: `a` the master, `b` joined after it.
  void Pair(engine::World*& a, engine::World*& b) {
    a = &AddPickupDevice("a");
    b = &AddPickupDevice("b");
    StartMaster(*a);
    JoinSecond(*b);
  }
  // NetworkTime is static and answers for the current device, so it is read inside s.In and handed
  // out through the captured variable.
  double Now(engine::World& w) {
    double t = 0.0;
    s.In(w, [&] { t = ObjectSpawner::NetworkTime(); });
    return t;
  }
  // A copy counts as home when it is on, sits under the pool, stands at its home position and has
  // no carrier. The checks run left to right, so obj is reached last; tests poll this while a
  // captured flag has no copy. The copy needs a Collectible, which the flags have.
  bool AtHomeUnderPool(engine::World& w, const std::string& spawnerName) {
    bool home = false;
    s.In(w, [&] {
      ObjectSpawner* sp = Spawner(w, spawnerName);
      home = sp->CopyIsOn() && sp->CopyUnderPool() && sp->CopyAtHome() &&
             sp->obj->GetComponent<Collectible>()->carrierId == -1;
    });
    return home;
  }
};

TEST_F(Pickups, PowerupsAreTakenOnlyWhenTheyChangeSomething) {
  // before prepares the tank ahead of the drive, taken tells whether the copy must be gone
  // afterwards, and after checks the resulting value.
  struct Row {
    std::string name;
    std::string spawner;
    Vector3 at;
    std::function<void(net::NetworkView*, Player*)> before;
    bool taken;
    std::function<void(net::NetworkView*)> after;
  };
  // The maximum is set along with the health because the rows count against 50: 20 becomes 25, 48
  // stops at 50 instead of 53, and at 50 there is nothing to gain, so the copy stays.
  auto health = [](int h) {
    // Captured by value, since the closure runs after the builder's own argument is gone.
    return [h](net::NetworkView* v, Player* p) {
      p->maxHealth = 50;
      PlayerExtensions::SetHealth(v, h);
    };
  };
  // From 0, 1 or 2 the shield ends at 3; at 3 the copy is left lying.
  auto shield = [](int sh) {
    return [sh](net::NetworkView* v, Player*) { PlayerExtensions::SetShield(v, sh); };
  };
  auto healthIs = [](int h) {
    return [h](net::NetworkView* v) { EXPECT_EQ(PlayerExtensions::GetHealth(v), h); };
  };
  auto shieldIs = [](int sh) {
    return [sh](net::NetworkView* v) { EXPECT_EQ(PlayerExtensions::GetShield(v), sh); };
  };
  // Ammunition is kept in the device's prefs, not on the tank, so that row ignores both arguments
  // and goes through World::Current, which needs s.In around it. A pick-up adds five: 7 becomes
  // 12.
  const std::string mines = PlayerExtensions::AmmoPrefKey(1);
  const std::vector<Row> rows = {
      {"full health", "HealthSpawner", kHealthAt, health(50), false, healthIs(50)},
      {"health 48 of 50", "HealthSpawner", kHealthAt, health(48), true, healthIs(50)},
      {"health 20 of 50", "HealthSpawner", kHealthAt, health(20), true, healthIs(25)},
      {"shield 0", "ShieldSpawner", kShieldAt, shield(0), true, shieldIs(3)},
      {"shield 1", "ShieldSpawner", kShieldAt, shield(1), true, shieldIs(3)},
      {"shield 2", "ShieldSpawner", kShieldAt, shield(2), true, shieldIs(3)},
      {"shield 3", "ShieldSpawner", kShieldAt, shield(3), false, shieldIs(3)},
      {"land mines 7", "BulletSpawner", kBulletAt,
       [mines](net::NetworkView*, Player*) { engine::World::Current().prefs().SetInt(mines, 7); }, true,
       [mines](net::NetworkView*) { EXPECT_EQ(engine::World::Current().prefs().GetInt(mines, 0), 12); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A device per row, removed at the end of the pass, so a copy taken in one row is in play
    // again for the next.
    engine::World& w = Solo(row.name);
    engine::GameObject* tank = LocalTank(w);
    ASSERT_NE(tank, nullptr);
    // The master's first frame put every power-up in play at once.
    ASSERT_TRUE(Spawner(w, row.spawner)->CopyIsOn());
    ASSERT_TRUE(Spawner(w, row.spawner)->CopyAtHome());
    // The values must be in place before the drive, because the contact decides whether the copy
    // is taken.
    s.In(w, [&] { row.before(ViewOf(tank), PlayerOf(tank)); });
    Drive(w, tank, row.at);
    EXPECT_EQ(Spawner(w, row.spawner)->CopyIsOn(), !row.taken);
    s.In(w, [&] { row.after(ViewOf(tank)); });
    s.RemoveWorld(w);
  }
}

TEST_F(Pickups, AUsedPowerupComesBackAfterItsRespawnTimeOnlyWhenItRespawns) {
  engine::World& w = Solo("solo");
  engine::GameObject* tank = LocalTank(w);
  s.In(w, [&] {
    PlayerOf(tank)->maxHealth = 50;
    PlayerExtensions::SetHealth(ViewOf(tank), 40);
  });
  // Read before the drives, so it lies slightly ahead of the real pick-up; the 0.2 tolerance on
  // nextSpawn covers that gap.
  const double used = Now(w);
  Drive(w, tank, kHealthAt);
  Drive(w, tank, kShieldAt);
  // The tank now has 45 of 50 and could use another health copy, so it must not be waiting on the
  // spot when the next one appears.
  Drive(w, tank, kAway);
  ObjectSpawner* health = Spawner(w, "HealthSpawner");
  ObjectSpawner* shieldSpawner = Spawner(w, "ShieldSpawner");
  ASSERT_FALSE(health->CopyIsOn());
  ASSERT_FALSE(shieldSpawner->CopyIsOn());
  EXPECT_NEAR(health->nextSpawn, used + kHealthRespawn, 0.2);
  ASSERT_TRUE(s.StepUntil([&] { return health->CopyIsOn(); }, 1000));
  // The copy may not come early; the small slack is for rounding alone.
  EXPECT_GE(Now(w), health->nextSpawn - 1e-3);
  EXPECT_LT(Now(w), used + kHealthRespawn + 0.3);
  EXPECT_TRUE(health->CopyAtHome());
  // The shield spawner does not respawn: it stays empty for the rest of the match.
  s.Step(1000);
  EXPECT_FALSE(shieldSpawner->CopyIsOn());
  EXPECT_TRUE(health->CopyIsOn());
}

TEST_F(Pickups, TheMasterDecidesAndEveryPeerFollowsIncludingTheRespawn) {
  engine::World *a, *b;
  Pair(a, b);
  // The actor number is what finds B's tank on the master, where it is a different object from
  // tankOnB.
  const std::int32_t actorB = C(*b).localPlayer().actorNumber();
  engine::GameObject* tankOnB = LocalTank(*b);
  ASSERT_NE(tankOnB, nullptr);
  for (engine::World* w : {a, b}) ASSERT_TRUE(Spawner(*w, "HealthSpawner")->CopyIsOn()) << w->name();
  // B's tank at 48 of 50, as the master sees it.
  s.In(*a, [&] { PlayerOf(TankOf(*a, actorB))->maxHealth = 50; });
  // Health is written on B's own device and has to travel to the master, while maxHealth is a
  // field of the master's copy of the tank and is set there directly. The steps that follow give
  // the write time to arrive before the contact.
  s.In(*b, [&] { PlayerExtensions::SetHealth(C(*b).localPlayer(), 48); });
  s.Step(3);
  Drive(*b, tankOnB, kHealthAt, a);
  ASSERT_TRUE(s.StepUntil([&] {
    return !Spawner(*a, "HealthSpawner")->CopyIsOn() && !Spawner(*b, "HealthSpawner")->CopyIsOn();
  }));
  s.Step(3);
  // 48 + 5 would be 53, held at the maximum of 50.
  s.In(*b, [&] { EXPECT_EQ(PlayerExtensions::GetHealth(C(*b).localPlayer()), 50); });
  const float dueA = Spawner(*a, "HealthSpawner")->nextSpawn;
  EXPECT_NEAR(Spawner(*b, "HealthSpawner")->nextSpawn, dueA, 0.2);
  Drive(*b, tankOnB, kAway, a);
  ASSERT_TRUE(s.StepUntil(
      [&] { return Spawner(*a, "HealthSpawner")->CopyIsOn() && Spawner(*b, "HealthSpawner")->CopyIsOn(); },
      1000));
  // Both clocks are held against the master's due time. The 0.1 of slack before it leaves room for
  // a small difference between the devices.
  for (engine::World* w : {a, b}) {
    EXPECT_GE(Now(*w), dueA - 0.1) << w->name();
    EXPECT_LT(Now(*w), dueA + 0.3) << w->name();
  }
}

TEST_F(Pickups, ALateJoinerGetsTheCopyInPlayOrTheDueTime) {
  engine::World& a = AddPickupDevice("a");
  StartMaster(a);
  engine::GameObject* tank = LocalTank(a);
  s.In(a, [&] {
    PlayerOf(tank)->maxHealth = 50;
    PlayerExtensions::SetHealth(ViewOf(tank), 30);
  });
  Drive(a, tank, kHealthAt);
  Drive(a, tank, kAway);
  ASSERT_FALSE(Spawner(a, "HealthSpawner")->CopyIsOn());
  // Joins after the pick-up, so b cannot have watched it happen and must learn the state of the
  // spawners on joining.
  engine::World& b = AddPickupDevice("b");
  JoinSecond(b);
  s.Step(5);
  // Used up: the due time; in play: the copy.
  EXPECT_FALSE(Spawner(b, "HealthSpawner")->CopyIsOn());
  // Compared as equal, not merely near: had b started a wait of its own on joining, its due time
  // would lie later than the master's.
  EXPECT_FLOAT_EQ(Spawner(b, "HealthSpawner")->nextSpawn, Spawner(a, "HealthSpawner")->nextSpawn);
  EXPECT_TRUE(Spawner(b, "ShieldSpawner")->CopyIsOn());
  EXPECT_TRUE(AtHomeUnderPool(b, "FlagSpawner0"));
  // The due time must also lead to a copy on b, not just be stored there.
  ASSERT_TRUE(s.StepUntil([&] { return Spawner(b, "HealthSpawner")->CopyIsOn(); }, 1000));
}

TEST_F(Pickups, ANewMasterCarriesTheSpawnersOn) {
  engine::World *a, *b;
  Pair(a, b);
  engine::GameObject* tankOnA = LocalTank(*a);
  s.In(*a, [&] {
    PlayerOf(tankOnA)->maxHealth = 50;
    PlayerExtensions::SetHealth(ViewOf(tankOnA), 30);
  });
  Drive(*a, tankOnA, kHealthAt);
  ASSERT_TRUE(s.StepUntil([&] { return !Spawner(*b, "HealthSpawner")->CopyIsOn(); }));
  // Taken from b's spawner, the one that outlives the master.
  const float due = Spawner(*b, "HealthSpawner")->nextSpawn;
  s.Step(50);  // a second of the wait passes before the master leaves
  // From here on a and tankOnA are no longer used.
  s.RemoveWorld(*a);
  ASSERT_TRUE(s.StepUntil([&] { return C(*b).isMasterClient(); }));
  // A few frames as master, in which a wrongly repeated spawn or an early return would show.
  s.Step(5);
  // The power-up in play stays the one copy; the used one comes back at the due time, not before.
  EXPECT_TRUE(Spawner(*b, "ShieldSpawner")->CopyIsOn());
  EXPECT_FALSE(Spawner(*b, "HealthSpawner")->CopyIsOn());
  ASSERT_TRUE(s.StepUntil([&] { return Spawner(*b, "HealthSpawner")->CopyIsOn(); }, 1000));
  EXPECT_GE(Now(*b), due - 0.1);
  EXPECT_LT(Now(*b), due + 0.3);
  EXPECT_TRUE(AtHomeUnderPool(*b, "FlagSpawner0"));
}

// The tank pointers are good on their own device only. Questions about the other device go through
// the view id or the actor number, which mean the same tank on both.
struct Flags : Pickups {
  engine::World* a = nullptr;
  engine::World* b = nullptr;
  engine::GameObject* tankA = nullptr;  // team 0, on its own device
  engine::GameObject* tankB = nullptr;  // team 1, on its own device

  // A fatal failure in SetUp keeps the test body from running, so the tests use both tanks without
  // checking them again.
  void SetUp() override {
    Pair(a, b);
    tankA = LocalTank(*a);
    tankB = LocalTank(*b);
    ASSERT_NE(tankA, nullptr);
    ASSERT_NE(tankB, nullptr);
  }
  int ViewIdB() { return ViewOf(tankB)->viewId(); }
  // The flag of team 0 as device w holds it.
  CollectibleTeam* Flag0(engine::World& w) {
    ObjectSpawner* sp = Spawner(w, "FlagSpawner0");
    return sp->obj ? sp->obj->GetComponent<CollectibleTeam>() : nullptr;
  }
  // Being carried means three things together on device w: the carrier id is that of B's tank, the
  // flag hangs under w's own object for that tank, and it sits two units above the tank's origin.
  // The null checks come first, so polling is fine while the flag or the tank is absent.
  bool CarriedByB(engine::World& w) {
    CollectibleTeam* flag = Flag0(w);
    const std::int32_t actorB = C(*b).localPlayer().actorNumber();
    engine::GameObject* carrier = TankOf(w, actorB);
    return flag != nullptr && carrier != nullptr && flag->carrierId == ViewIdB() &&
           flag->transform().parent() == &carrier->transform() &&
           (flag->transform().localPosition() - Vector3{0.0f, 2.0f, 0.0f}).magnitude() < 1e-4f;
  }
  // Waits for both devices, so the next step of a test does not begin while one of them still
  // shows the flag at home.
  void PickUpWithB() {
    Drive(*b, tankB, kFlagAt[0], a);
    ASSERT_TRUE(s.StepUntil([&] { return CarriedByB(*a) && CarriedByB(*b); }));
  }
  // A room without a score yields an empty list, which differs from every two-entry score the
  // tests expect.
  std::vector<std::int32_t> Score(engine::World& w) {
    return RoomExtensions::GetScore(C(w).currentRoom()).value_or(std::vector<std::int32_t>{});
  }
};

TEST_F(Flags, OwnTeamLeavesItAtHomeAnEnemyCarriesItAndACaptureScoresTen) {
  Drive(*a, tankA, kFlagAt[0]);
  // Time for a wrong pick-up to show on both devices.
  s.Step(5);
  EXPECT_TRUE(AtHomeUnderPool(*a, "FlagSpawner0"));
  EXPECT_TRUE(AtHomeUnderPool(*b, "FlagSpawner0"));
  Drive(*a, tankA, kAway);

  PickUpWithB();
  // Team 1 carries it into its zone while its own flag is at home.
  Drive(*b, tankB, kZoneAt[1], a);
  // The score has one entry per team, so {0, 10} is ten points for team 1.
  ASSERT_TRUE(s.StepUntil([&] { return Score(*a) == std::vector<std::int32_t>{0, 10}; }));
  ASSERT_TRUE(s.StepUntil([&] { return Score(*b) == std::vector<std::int32_t>{0, 10}; }));
  ASSERT_TRUE(s.StepUntil([&] { return Flag0(*a) == nullptr && Flag0(*b) == nullptr; }));
  Drive(*b, tankB, kAway, a);
  // Back home on every device after its respawn time.
  ASSERT_TRUE(s.StepUntil(
      [&] { return AtHomeUnderPool(*a, "FlagSpawner0") && AtHomeUnderPool(*b, "FlagSpawner0"); }, 1000));
  // The flag's return must not score a second time.
  EXPECT_EQ(Score(*a), (std::vector<std::int32_t>{0, 10}));
}

TEST_F(Flags, NoCaptureWhileTheZoneTeamsOwnFlagIsAway) {
  // a's tank (team 0) takes team 1's flag away from home.
  Drive(*a, tankA, kFlagAt[1]);
  ASSERT_TRUE(s.StepUntil([&] {
    ObjectSpawner* sp = Spawner(*a, "FlagSpawner1");
    return sp->obj && sp->obj->GetComponent<Collectible>()->carrierId == ViewOf(tankA)->viewId();
  }));
  Drive(*a, tankA, kAway);
  PickUpWithB();
  Drive(*b, tankB, kZoneAt[1], a);
  // The same drive scores ten in the test above; here team 1's own flag is on a's tank. Twenty
  // frames give a wrong score time to appear.
  s.Step(20);
  EXPECT_EQ(Score(*a), (std::vector<std::int32_t>{0, 0}));
  EXPECT_TRUE(CarriedByB(*a));
  EXPECT_TRUE(CarriedByB(*b));
}

TEST_F(Flags, ADroppedFlagLiesWhereItFellUntilItsTeamTouchesItOrItsTimeIsUp) {
  PickUpWithB();
  const Vector3 fell{0.0f, 0.0f, -30.0f};
  // The network manager's call for a leaving carrier.
  s.In(*a,
       [&] { Spawner(*a, "FlagSpawner0")->networkView()->RPC("Drop", net::RpcTarget::AllBuffered, fell); });
  // Lying means in play without a carrier and back under the pool, at the drop point rather than
  // at home.
  auto lying = [&](engine::World& w) {
    bool yes = false;
    s.In(w, [&] {
      ObjectSpawner* sp = Spawner(w, "FlagSpawner0");
      yes = sp->CopyIsOn() && sp->CopyUnderPool() &&
            (sp->obj->transform().position() - fell).magnitude() < 1e-4f && Flag0(w)->carrierId == -1;
    });
    return yes;
  };
  ASSERT_TRUE(s.StepUntil([&] { return lying(*a) && lying(*b); }));
  // B still stands where it picked the flag up and could take it again the moment it returns.
  Drive(*b, tankB, kAway, a);
  // Its own team touches it: home at once.
  Drive(*a, tankA, fell);
  // The limit is ten frames, against 1000 for the timed return below, so that the touch and not
  // the clock has to bring the flag home.
  ASSERT_TRUE(s.StepUntil(
      [&] { return AtHomeUnderPool(*a, "FlagSpawner0") && AtHomeUnderPool(*b, "FlagSpawner0"); }, 10));
  // Team 0's tank must leave the drop point, or it would send the second drop home by touch.
  Drive(*a, tankA, kAway);

  // Dropped again and left alone: home after the respawn time.
  PickUpWithB();
  s.In(*a,
       [&] { Spawner(*a, "FlagSpawner0")->networkView()->RPC("Drop", net::RpcTarget::AllBuffered, fell); });
  ASSERT_TRUE(s.StepUntil([&] { return lying(*a) && lying(*b); }));
  // Read once both devices show the drop, so slightly after it; the check at the end allows 0.1
  // for that.
  const double dropped = Now(*a);
  Drive(*b, tankB, kAway, a);
  ASSERT_TRUE(s.StepUntil(
      [&] { return AtHomeUnderPool(*a, "FlagSpawner0") && AtHomeUnderPool(*b, "FlagSpawner0"); }, 1000));
  EXPECT_GE(Now(*a), dropped + kFlagRespawn - 0.1);
}

TEST_F(Flags, ACaptureToTheWinningTotalEndsTheMatchInsteadOfRemovingTheFlag) {
  // 5 + 10 = 15 ends the match, whereas the capture that reached 10 in the first flag test let
  // play go on.
  s.In(*a, [&] { C(*a).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 5}}}); });
  s.Step(5);
  PickUpWithB();
  Drive(*b, tankB, kZoneAt[1], a);
  ASSERT_TRUE(s.StepUntil([&] { return GM(*a)->resultShown() && GM(*b)->resultShown(); }));
  EXPECT_EQ(Score(*a), (std::vector<std::int32_t>{0, 15}));
  EXPECT_FALSE(C(*a).currentRoom()->isOpen());
  // The flag stays with its carrier: no "Destroy" was sent.
  s.Step(5);
  EXPECT_TRUE(CarriedByB(*a));
  EXPECT_TRUE(CarriedByB(*b));
}

TEST_F(Pickups, OfflineTheWholeFlagCycleRunsOnTheOneDevice) {
  engine::World& w = Solo("solo");
  engine::GameObject* tank = LocalTank(w);
  // The player's side is team 0: the other team's flag goes to its own zone.
  Drive(w, tank, kFlagAt[1]);
  // The spawner pointer serves for the whole cycle, but obj is read afresh each time because the
  // capture empties it.
  ObjectSpawner* flag1 = Spawner(w, "FlagSpawner1");
  ASSERT_TRUE(flag1->obj);
  EXPECT_EQ(flag1->obj->GetComponent<Collectible>()->carrierId, ViewOf(tank)->viewId());
  // Team colour of the carrier.
  EXPECT_EQ(flag1->obj->GetComponent<CollectibleTeam>()->targetRenderer->sharedMaterial(),
            GM(w)->teams[0].material.get());
  Drive(w, tank, kZoneAt[0]);
  s.In(w, [&] {
    EXPECT_EQ(RoomExtensions::GetScore(C(w).currentRoom()), (std::vector<std::int32_t>{10, 0}));
  });
  // With one device there is no message to wait for, so the copy is already gone here.
  EXPECT_FALSE(flag1->obj);
  Drive(w, tank, kAway);
  ASSERT_TRUE(s.StepUntil([&] { return AtHomeUnderPool(w, "FlagSpawner1"); }, 1000));
  // The carrier's colour must not stick: back home, the flag shows team 1's material again.
  EXPECT_EQ(flag1->obj->GetComponent<CollectibleTeam>()->targetRenderer->sharedMaterial(),
            GM(w)->teams[1].material.get());
}

}  // namespace
}  // namespace brontel::testing
