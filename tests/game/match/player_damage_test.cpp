/*
 * Lands hits on tanks, by a fired shell or by calling TakeDamage directly, and follows the results
 * on the devices: health, coins and points, the room score, death, revival and the end of the
 * match. Own(b) and Other(a) are two objects for the same tank, one on each device. A test acts on
 * one device and polls with s.StepUntil until the other shows the same. Health and score belong to
 * the match and must agree everywhere, while coins and points are kept in one device's profile.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/match/powerup_health.h"
#include "services/net/room.h"
#include "support/player_world.h"

namespace brontel::testing {
namespace {

class PlayerDamage : public PlayerWorlds {
 protected:
  using PlayerWorlds::PlayerWorlds;

  // a's tank fires one plain shell at b's tank (team 0 at x = -6 faces team 1 at x = +6 along +x).
  void FireAtB(engine::World& a) {
    Player* tank = Own(a);
    s.In(a, [&] {
      // Clears the firing delay so the shot goes off at once; yaw 90 turns the turret along +x,
      // towards b's tank.
      tank->nextFire = 0.0f;
      tank->turretRotation = 90;
      tank->shoot({0.0f, 0.0f}, 0);
    });
  }
  // Stays empty when the room has no score, which then fails the comparison with a two-entry list.
  std::vector<std::int32_t> RoomScore(engine::World& w) {
    std::vector<std::int32_t> score;
    s.In(w, [&] {
      if (const net::Value* v = C(w).currentRoom()->customProperties().Find("score")) {
        net::FromValue(*v, score);
      }
    });
    return score;
  }
};

TEST_F(PlayerDamage, HitTakesHealthOnceAndCreditsOnlyTheShootersDevice) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  Player* targetOnB = Own(b);
  Player* targetOnA = Other(a);
  FireAtB(a);
  // Both devices fly their own copy of the shell into b's tank.
  ASSERT_TRUE(s.StepUntil([&] { return Health(b, targetOnB) == 97 && Health(a, targetOnA) == 97; }, 100));
  // 100 - 3 = 97 has been reached; these frames give a second deduction time to show.
  s.Step(20);
  EXPECT_EQ(Health(b, targetOnB), 97);  // once, though two copies touched the tank
  EXPECT_EQ(Health(a, targetOnA), 97);
  EXPECT_EQ(Profile(a)->GameCoin(), 1);
  EXPECT_EQ(Profile(a)->GameScore(), 3);  // the shooter's Attack
  EXPECT_EQ(Gm(a)->scoreValue->text, "3");
  EXPECT_EQ(Gm(a)->coinValue->text, "1");
  // b flew a copy of the same shell, yet its profile earns nothing.
  EXPECT_EQ(Profile(b)->GameCoin(), 0);
  EXPECT_EQ(Profile(b)->GameScore(), 0);
  // A hit that does not kill leaves the team score alone.
  EXPECT_EQ(RoomScore(a), (std::vector<std::int32_t>{0, 0}));
}

// 60 ms each way: a health write comes back three frames after it was made.
class PlayerDamageLagged : public PlayerDamage {
 protected:
  PlayerDamageLagged() : PlayerDamage(net::HubSettings{{}, 60}) {}
};

TEST_F(PlayerDamageLagged, HitsBeforeTheHealthWriteComesBackAllCount) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  Player* victim = Own(b);
  Player* shooterOnB = Other(b);
  s.In(b, [&] {
    auto* go = engine::GameObject::Create("Shell");
    Bullet* shell = go->AddComponent<Bullet>();
    // The owner must be b's own object for a's tank, because the hit is worked out on b.
    shell->owner = &shooterOnB->gameObject();
    // Two hits in one frame, long before the service reports the first write back.
    victim->TakeDamage(shell);
    victim->TakeDamage(shell);
  });
  // 100 - 3 - 3 = 94. Had the second hit started from the health last reported by the service, it
  // would have written 97 again.
  ASSERT_TRUE(s.StepUntil([&] { return Health(a, Other(a)) == 94; }, 100));
  EXPECT_EQ(Health(b, victim), 94);
}

TEST_F(PlayerDamage, AHealBetweenTwoHitsCountsWhateverTheSizeOfTheMaximumHealth) {
  struct Row {
    int hp, energy, max;
  };
  // 264 travels as a 32-bit value, 100 as one byte; the kept value must clear at either echo.
  for (const Row& r : {Row{100, 0, 100}, Row{110, 2, 264}}) {
    SCOPED_TRACE(r.max);
    engine::World& a = AddDevice("a");
    engine::World& b = AddDevice("b", [&](UserData& p) {
      p.HP(r.hp);
      p.Item1(r.energy);
    });
    StartOnline(a, b);
    Player* victim = Own(b);
    // Makes sure the profile values really give the maximum this row is about.
    ASSERT_EQ(victim->maxHealth, r.max);
    auto hit = [&] {
      s.In(b, [&] {
        Bullet* shell = engine::GameObject::Create("Shell")->AddComponent<Bullet>();
        shell->owner = &Other(b)->gameObject();
        victim->TakeDamage(shell);
      });
    };
    hit();
    ASSERT_TRUE(s.StepUntil([&] { return Health(a, Other(a)) == r.max - 3; }, 100));
    // The first write has to come back to b, which clears the kept value, before the heal changes
    // the health.
    s.Step(5);
    s.In(b, [&] {
      auto* heal = engine::GameObject::Create("Heal")->AddComponent<PowerupHealth>();
      EXPECT_TRUE(heal->Apply(victim));
    });
    ASSERT_TRUE(s.StepUntil([&] { return Health(a, Other(a)) == r.max; }, 100));
    s.Step(5);
    // With a maximum of 100 the steps are 97, 100, 97. A value still kept from the first hit would
    // turn this one into 94.
    hit();
    // Waits for a change of whatever size, so that a wrong value shows up in the checks below with
    // its number instead of as a timeout.
    ASSERT_TRUE(s.StepUntil([&] { return Health(a, Other(a)) != r.max; }, 100));
    EXPECT_EQ(Health(b, victim), r.max - 3);
    EXPECT_EQ(Health(a, Other(a)), r.max - 3);
    // The next row adds devices under the same names.
    s.RemoveWorld(a);
    s.RemoveWorld(b);
  }
}

TEST_F(PlayerDamage, KillScoresForTheKillerTeamAndRevivesAfterTheCountdown) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  Player* victim = Own(b);
  Player* victimOnA = Other(a);
  // One plain hit takes 3, so this leaves exactly enough for a single shell to kill.
  s.In(b, [&] { PlayerExtensions::SetHealth(victim->GetView(), 3); });
  s.Step(3);
  FireAtB(a);
  ASSERT_TRUE(s.StepUntil([&] { return !victim->gameObject().activeSelf(); }, 100));
  ASSERT_TRUE(s.StepUntil([&] { return !victimOnA->gameObject().activeSelf(); }, 20));
  ASSERT_TRUE(s.StepUntil([&] { return RoomScore(a) == std::vector<std::int32_t>{1, 0}; }, 20));
  EXPECT_EQ(RoomScore(b), (std::vector<std::int32_t>{1, 0}));
  // The killing hit pays 5 coins and 100 points in place of the 1 and 3 of a plain hit, not on top
  // of them.
  EXPECT_EQ(Profile(a)->GameCoin(), 5);
  EXPECT_EQ(Profile(a)->GameScore(), 100);
  EXPECT_EQ(Profile(b)->GameCoin(), 0);
  EXPECT_EQ(victim->killedBy.get(), &Other(b)->gameObject());  // the killer, as b sees it

  // Move the dead tank away; the countdown brings it back at its team's first spawn point.
  s.In(b, [&] { victim->transform().SetPosition({20.0f, 0.0f, 20.0f}); });
  // The condition below runs again and again and gathers the countdown texts as it goes; the set
  // folds repeats into one entry.
  std::set<std::string> texts;
  engine::Text* countdown = Gm(b)->ui->spawnDelayText.get();
  ASSERT_TRUE(s.StepUntil(
      [&] {
        if (!countdown->text.empty()) texts.insert(countdown->text);
        return victim->gameObject().activeSelf();
      },
      250));
  EXPECT_EQ(texts, (std::set<std::string>{"Reviving... 1", "Reviving... 2", "Reviving... 3"}));
  s.Step(3);
  EXPECT_TRUE(victimOnA->gameObject().activeSelf());
  s.In(b, [&] {
    const engine::Vector3 p = victim->transform().position();
    EXPECT_NEAR(p.x, SpawnPoint(4).x, 1e-3f);
    EXPECT_NEAR(p.z, SpawnPoint(4).z, 1e-3f);
    // The angle is read in the range from 0 to 360, so -90 comes back as 270.
    EXPECT_NEAR(victim->transform().eulerAngles().y, 270.0f, 0.5f);  // yaw -90
  });
  EXPECT_EQ(Health(b, victim), 100);
  EXPECT_EQ(Health(a, victimOnA), 100);
}

TEST_F(PlayerDamage, TheTwelfthKillEndsTheMatchOnceWithoutARespawn) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  Player* victim = Own(b);
  // One kill short of the end: 11 + 1 = 12.
  s.In(a, [&] { C(a).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{11, 0}}}); });
  s.In(b, [&] { PlayerExtensions::SetHealth(victim->GetView(), 3); });
  s.Step(3);
  FireAtB(a);
  ASSERT_TRUE(s.StepUntil([&] { return Gm(a)->resultShown() && Gm(b)->resultShown(); }, 100));
  EXPECT_EQ(RoomScore(b), (std::vector<std::int32_t>{12, 0}));
  EXPECT_TRUE(victim->bOver);
  s.Step(10);
  EXPECT_TRUE(victim->gameObject().activeSelf());  // the dead tank stays where it fell
  EXPECT_TRUE(Other(a)->gameObject().activeSelf());
  EXPECT_FALSE(C(b).currentRoom()->isOpen());
  // Exactly one entry on each device shows that the match end was neither sent nor handled twice.
  s.In(b, [&] { EXPECT_EQ(b.log().Count("RpcGameOver2:0"), 1u); });
  s.In(a, [&] { EXPECT_EQ(a.log().Count("RpcGameOver2:0"), 1u); });
}

TEST_F(PlayerDamage, ShieldItemProtectsOnlyTheOwnTank) {
  engine::World& a = AddDevice("a");
  // b's profile alone holds the item; a plays without it.
  engine::World& b = AddDevice("b", [](UserData& p) { p.Item0(1); });
  StartOnline(a, b);
  FireAtB(a);
  // Nothing is expected to change, so there is no condition to wait for, just enough frames for
  // the shell to arrive. Without damage the shooter earns no coin either.
  s.Step(60);
  EXPECT_EQ(Health(b, Own(b)), 100);
  EXPECT_EQ(Profile(a)->GameCoin(), 0);
}

TEST_F(PlayerDamage, GiveUpShowsLoseToTheGiverAndWinToTheOpponent) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  s.In(a, [&] { Own(a)->ProcessGiveUp(); });
  ASSERT_TRUE(s.StepUntil([&] { return Gm(b)->gameOver; }, 50));
  GameManager* gmA = Gm(a);
  GameManager* gmB = Gm(b);
  EXPECT_TRUE(gmA->gameOver);
  // Both devices handle the same give-up, but each picks the window for its own side.
  EXPECT_TRUE(gmA->loseWindow->activeSelf());
  EXPECT_FALSE(gmA->winWindow->activeSelf());
  EXPECT_TRUE(gmB->winWindow->activeSelf());
  EXPECT_FALSE(gmB->loseWindow->activeSelf());
  EXPECT_FALSE(C(a).currentRoom()->isOpen());
}

TEST_F(PlayerDamage, FallingBelowTheFloorKillsTheTankOnEveryDevice) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  Player* tank = Own(a);
  // Keeps the tank's x and z and only sinks it below the floor, so no shell or killer is involved.
  s.In(a, [&] { tank->transform().SetPosition({-6.0f, -2.0f, 0.0f}); });
  ASSERT_TRUE(s.StepUntil([&] { return !tank->gameObject().activeSelf(); }, 10));
  s.In(a, [&] { EXPECT_GE(a.log().Count("Under"), 1u); });
  ASSERT_TRUE(s.StepUntil([&] { return !Other(b)->gameObject().activeSelf(); }, 20));
  // The fall is followed by the usual countdown and revival.
  ASSERT_TRUE(s.StepUntil([&] { return tank->gameObject().activeSelf(); }, 250));
}

TEST_F(PlayerDamage, CallsOnATankFromAMemberNotInChargeOfItAreDropped) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  // Each of these calls would leave a trace if it were obeyed, such as the match ending or coins
  // for b, whose own view id goes along with AddScoreKill. The owner's device logs one line per
  // dropped call, hence at least four.
  s.In(b, [&] {
    net::NetworkView* view = Other(b)->GetView();  // a's tank, as b sees it
    view->RPC("RpcRespawn", net::RpcTarget::AllViaServer, std::int16_t{0});
    view->RPC("GiveUp", net::RpcTarget::AllViaServer);
    view->RPC("AddScoreKill", net::RpcTarget::AllViaServer,
              static_cast<std::int16_t>(Own(b)->GetView()->viewId()));
    view->RPC("CmdShoot", net::RpcTarget::AllViaServer, std::vector<std::int16_t>{0, 0}, std::int16_t{0});
  });
  s.Step(10);
  EXPECT_TRUE(Own(a)->gameObject().activeSelf());
  EXPECT_TRUE(Other(b)->gameObject().activeSelf());
  EXPECT_FALSE(Gm(a)->gameOver);
  EXPECT_FALSE(Gm(b)->gameOver);
  EXPECT_EQ(Profile(b)->GameCoin(), 0);
  s.In(a, [&] { EXPECT_GE(a.log().Count("on a tank it does not control; dropped"), 4u); });
}

TEST_F(PlayerDamage, OfflineHitsCreditThePlayer) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  LoadArena(w);
  ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
  s.Step(2);
  Player* own = Own(w);
  Player* other = nullptr;
  s.In(w, [&] {
    GameManager::instance->friendlyFire = true;  // offline the player's tanks are all on one side
    // A second tank placed in the line of fire, as a target for the player's shell.
    engine::GameObject* go =
        C(w).Instantiate(kTankTemplate, {-1.0f, 0.0f, 0.0f}, engine::Quaternion::identity());
    other = go->GetComponent<Player>();
  });
  s.Step(2);
  s.In(w, [&] {
    own->turretRotation = 90;
    own->shoot({0.0f, 0.0f}, 0);
  });
  s.Step(25);
  // The same reward as for a plain hit online: 1 coin and 3 points.
  EXPECT_EQ(Profile(w)->GameCoin(), 1);
  EXPECT_EQ(Profile(w)->GameScore(), 3);
  (void)other;
}

}  // namespace
}  // namespace brontel::testing
