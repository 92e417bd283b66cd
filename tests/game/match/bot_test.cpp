/*
 * Runs computer-driven tanks on simulated devices, either one offline or two in a shared room, and
 * checks where they stand, whom they list and shoot, and how they die and stop. A bot is simulated
 * on the device that created it, and the other device holds a copy fed by synchronisation, so
 * online tests act on the original and wait for the copy to catch up. Game calls that depend on
 * the current world go through s.In or a world scope. Spawn slots follow from bot index and team,
 * and much of the file measures distance from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_agent.h"
#include "game/match/bullet.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"
#include "support/bot_content.h"

namespace brontel::testing {
namespace {

using engine::Vector3;

struct Bots : PickupWorlds {
  // Registers the bot content along with the device, so that a later map load on it can create
  // bots.
  engine::World& AddBotDevice(const std::string& name) { return AddDevice(name, AddBotContent); }

  // Joins before loading the map, because the bots are created for the room's members. The extra
  // frames are handed on to the map load.
  engine::World& Solo(const std::string& name, int extraFrames = 0) {
    engine::World& w = AddBotDevice(name);
    JoinOffline(w);
    LoadMap(w, kBotMapIndex, extraFrames);
    return w;
  }
  // The order fixes the roles: a starts the room as master and has team 0, b joins afterwards and
  // has team 1. Tests that need the master's or the late joiner's view rely on it.
  void Pair(engine::World*& a, engine::World*& b) {
    a = &AddBotDevice("a");
    b = &AddBotDevice("b");
    StartMaster(*a, kBotMapIndex);
    JoinSecond(*b);
  }

  // Every bot of the device, in creation order.
  std::vector<PlayerBot*> BotsOf(engine::World& w) {
    std::vector<PlayerBot*> bots;
    w.ForEachObject([&](engine::GameObject& go) {
      if (auto* bot = go.GetComponent<PlayerBot>()) bots.push_back(bot);
      // Returning true keeps the walk going; a callback that returns false would end it early.
      return true;
    });
    return bots;
  }
  // The bots created by member `actor`, as device w holds them.
  std::vector<PlayerBot*> BotsBy(engine::World& w, std::int32_t actor) {
    std::vector<PlayerBot*> bots;
    for (PlayerBot* bot : BotsOf(w))
      if (bot->GetView()->creatorActorNr() == actor) bots.push_back(bot);
    return bots;
  }
  // Matches on the view id, which original and copy share across devices. The result is null while
  // w has no such bot, so callers assert it first.
  PlayerBot* CopyOf(engine::World& w, PlayerBot* bot) {
    for (PlayerBot* other : BotsOf(w))
      if (other->GetView()->viewId() == bot->GetView()->viewId()) return other;
    return nullptr;
  }
  int Team(engine::World& w, PlayerBot* bot) {
    int team = -2;
    // The team is read through the network view rather than from the bot's own field, and that
    // needs w to be the current world.
    s.In(w, [&] { team = PlayerExtensions::GetTeam(bot->GetView()); });
    return team;
  }
  static float Yaw(const PlayerBot* bot) {
    float y = bot->transform().eulerAngles().y;
    // Euler angles run from 0 to 360, so a bot facing 270 degrees is turned into -90 and can be
    // compared with SlotYaw without a jump at zero.
    if (y > 180.0f) y -= 360.0f;
    return y;
  }
  // Slots come in blocks of four per team: the first two of a block (0, 1, 4, 5) face -90, the
  // other two (2, 3, 6, 7) face 90.
  static float SlotYaw(int k) { return k % 4 <= 1 ? -90.0f : 90.0f; }
  // Height is left out, since a tank on the mesh may sit slightly above or below its spawn point.
  static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
  // Shells out of the device's pools fired by a bot.
  int BotShellsInFlight(engine::World& w) {
    int n = 0;
    w.ForEachObject([&](engine::GameObject& go) {
      auto* shell = go.GetComponent<Bullet>();
      // Shells waiting in a pool are inactive and are skipped. The owner is tested before use, and
      // asking it for a PlayerBot leaves out shells fired by players' tanks.
      if (shell != nullptr && go.activeInHierarchy() && shell->owner &&
          shell->owner->GetComponent<PlayerBot>())
        ++n;
      return true;
    });
    return n;
  }
};

TEST_F(Bots, OfflineSevenBotsStandAtTheirSlotsWithMaximumHealthFifty) {
  engine::World& w = Solo("solo");
  GameManager* gm = GM(w);
  const std::vector<PlayerBot*> bots = BotsOf(w);
  // The loop below tells allies from enemies by position in this list, so a wrong count has to end
  // the test here.
  ASSERT_EQ(bots.size(), 7u);
  std::vector<int> slots;
  for (std::size_t i = 0; i < bots.size(); ++i) {
    PlayerBot* bot = bots[i];
    SCOPED_TRACE(bot->myName);
    const bool ally = i < 3;
    EXPECT_EQ(bot->teamIndex, ally ? 0 : 1);
    EXPECT_EQ(Team(w, bot), ally ? 0 : 1);
    // Allies count from 1 and enemies from 0: i = 0 gives ally 1, i = 3 gives enemy 0, i = 6 gives
    // enemy 3.
    EXPECT_EQ(bot->botIndex, ally ? static_cast<int>(i) + 1 : static_cast<int>(i) - 3);
    if (!ally) {
      EXPECT_EQ(gm->enemys[i - 3].get(), &bot->gameObject());
    }
    // Ally 1 gets slot 1 + 4 * 0 = 1 and enemy 0 gets slot 0 + 4 * 1 = 4. Slot 0 goes to no bot,
    // hence the expected run from 1 to 7.
    const int k = bot->botIndex + 4 * bot->teamIndex;
    slots.push_back(k);
    // The first frame placed it; at most one physics step of driving since.
    EXPECT_LT(Flat(bot->transform().position(), TestMapSpawnPoint(k)), 0.5f);
    EXPECT_NEAR(Yaw(bot), SlotYaw(k), 10.0f);
    EXPECT_EQ(bot->maxHealth, 50);
    EXPECT_EQ(bot->health, 50);
    EXPECT_EQ(bot->shield, 0);
    // Three letters and four digits: a number below 1000 is padded with zeros, so Bot0042 reads
    // back as 42.
    ASSERT_EQ(bot->myName.size(), 7u);
    EXPECT_EQ(bot->myName.substr(0, 3), "Bot");
    const int number = std::stoi(bot->myName.substr(3));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 9998);
    EXPECT_EQ(bot->label->text, bot->myName);
    EXPECT_TRUE(bot->gameObject().activeSelf());
    // Body in its side's colour, own-tank markers off.
    EXPECT_EQ(bot->renderers[0]->material()->color,
              gm->teamMaterials[static_cast<std::size_t>(bot->teamIndex)]->color);
    EXPECT_FALSE(bot->minimapRenderers[1]->enabled());
    EXPECT_FALSE(bot->minimapRenderers[2]->enabled());
  }
  EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(gm->bStart);
  s.In(w, [&] {
    EXPECT_EQ(RoomExtensions::GetScore(C(w).currentRoom()), (std::vector<std::int32_t>{0, 0}));
  });
}

TEST_F(Bots, OnlineEachClientMakesThreeBotsOnItsTeamAndTheyWaitForTheStartSignal) {
  engine::World *a, *b;
  Pair(a, b);
  const std::int32_t actorA = C(*a).localPlayer().actorNumber();
  const std::int32_t actorB = C(*b).localPlayer().actorNumber();
  // The master's start call followed its bots at once; the other client joined after it and waits.
  EXPECT_TRUE(GM(*a)->gameStart);
  EXPECT_FALSE(GM(*b)->gameStart);
  for (engine::World* w : {a, b}) {
    SCOPED_TRACE(w->name());
    // Three bots of its own and three copies of the other member's on each device; no further bots
    // fill the room as they do offline.
    EXPECT_EQ(BotsOf(*w).size(), 6u);
    ASSERT_EQ(BotsBy(*w, actorA).size(), 3u);
    ASSERT_EQ(BotsBy(*w, actorB).size(), 3u);
    for (PlayerBot* bot : BotsBy(*w, actorA)) EXPECT_EQ(Team(*w, bot), 0);
    for (PlayerBot* bot : BotsBy(*w, actorB)) EXPECT_EQ(Team(*w, bot), 1);
  }
  // Put a's tank among b's bots: without the start signal they neither move nor fire.
  Drive(*a, LocalTank(*a), {60.0f, 0.0f, 8.0f}, b);
  s.Step(150);
  std::vector<int> slots;
  for (PlayerBot* bot : BotsBy(*b, actorB)) {
    // These bots belong to team 1 and have indices 1 to 3, which gives slots 5 to 7; slot 4 stays
    // without a bot.
    const int k = 4 + bot->botIndex;
    slots.push_back(k);
    EXPECT_LT(Flat(bot->transform().position(), TestMapSpawnPoint(k)), 1e-3f) << k;
    EXPECT_NEAR(Yaw(bot), SlotYaw(k), 0.5f) << k;
    // Reads as "if this is slot 6, its list is not empty": the tank was put near that slot, and
    // the other two bots may or may not see it.
    EXPECT_TRUE(k != 6 || !bot->inRange.empty()) << k;  // it scans all the same
    // A shot would move nextFire on, so a value still at zero means the bot has not fired at all.
    EXPECT_EQ(bot->nextFire, 0.0f) << k;
  }
  EXPECT_EQ(slots, (std::vector<int>{5, 6, 7}));
  // The master's bots have been driving meanwhile; their copies on b follow through the synchronisation.
  for (PlayerBot* bot : BotsBy(*a, actorA)) {
    PlayerBot* copy = CopyOf(*b, bot);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(Flat(bot->transform().position(), TestMapSpawnPoint(bot->botIndex)), 0.5f);
    // The copy trails the driving original by the time its states take to arrive, so a gap of up
    // to one unit is accepted.
    EXPECT_LT(Flat(bot->transform().position(), copy->transform().position()), 1.0f);
    // The agent on a copy must not move the transform, or it would fight with the positions that
    // arrive over the network.
    EXPECT_FALSE(copy->agent->updatePosition);
  }
  // The start signal releases b's bots.
  s.In(*a, [&] { GM(*a)->StartBotAndPlayer(); });
  ASSERT_TRUE(s.StepUntil([&] { return GM(*b)->gameStart; }));
  s.Step(150);
  int moved = 0;
  for (PlayerBot* bot : BotsBy(*b, actorB))
    if (Flat(bot->transform().position(), TestMapSpawnPoint(4 + bot->botIndex)) > 0.5f) ++moved;
  // One bot off its slot is enough to prove the release; how far the others get in 150 frames
  // depends on their goals.
  EXPECT_GT(moved, 0);
}

TEST_F(Bots, AnEnemyFiveUnitsAwayIsListedAtTheNextScanAndOneSevenAwayIsNot) {
  engine::World *a, *b;
  Pair(a, b);
  // b's idle bot at slot 5 (50, 0, 5), team 1; a's tank is on team 0.
  PlayerBot* bot = nullptr;
  // Bots of b are used because they stand still without the start signal, so the distance to the
  // tank is set by the test alone.
  for (PlayerBot* candidate : BotsBy(*b, C(*b).localPlayer().actorNumber()))
    if (candidate->botIndex == 1) bot = candidate;
  ASSERT_NE(bot, nullptr);
  engine::GameObject* tankA = LocalTank(*a);
  const std::int32_t actorA = C(*a).localPlayer().actorNumber();
  auto listsTank = [&] {
    // The list on b holds b's objects, so the tank has to be looked up there by its owner's actor
    // number; a's own tank object would never match.
    engine::GameObject* copy = TankOf(*b, actorA);
    for (const auto& e : bot->inRange)
      if (e.get() == copy) return true;
    return false;
  };
  Drive(*a, tankA, TestMapSpawnPoint(5) + Vector3{0.0f, 0.0f, 5.0f}, b);
  ASSERT_TRUE(s.StepUntil(listsTank, 60));
  Drive(*a, tankA, TestMapSpawnPoint(5) + Vector3{0.0f, 0.0f, 7.0f}, b);
  // First waits for a scan to drop the tank, then runs 120 more frames to show that later scans do
  // not list it again. The scan radius therefore lies between 5 and 7.
  ASSERT_TRUE(s.StepUntil([&] { return !listsTank(); }, 60));
  s.Step(120);
  EXPECT_FALSE(listsTank());
}

TEST_F(Bots, BotsWanderOnTheMeshAndFireAtEnemiesInRange) {
  engine::World& w = Solo("solo");
  engine::GameObject* tank = LocalTank(w);
  // Among the enemies: within their scan range at their next scan.
  s.In(w, [&] { tank->transform().SetPosition({55.0f, 0.0f, 5.0f}); });
  bool fired = false;
  int lowest = 100;
  // Ends with the first loss of health, so the final value shows a single hit, 100 - 10 = 90, and
  // not the sum of several.
  for (int frame = 0; frame < 400 && lowest == 100; ++frame) {
    s.Step();
    // Remembered across frames, because the shell that hits may already be back in its pool by the
    // time the loop ends.
    fired = fired || BotShellsInFlight(w) > 0;
    s.In(w, [&] { lowest = std::min(lowest, PlayerExtensions::GetHealth(C(w).localPlayer())); });
  }
  EXPECT_TRUE(fired);
  // Hit by a bot shell (10 damage).
  EXPECT_EQ(lowest, 90);
  // Allies far from every enemy have driven off their slots to goals on the mesh.
  int moved = 0;
  for (PlayerBot* bot : BotsOf(w))
    if (Flat(bot->transform().position(), TestMapSpawnPoint(bot->botIndex + 4 * bot->teamIndex)) > 0.5f)
      ++moved;
  EXPECT_GT(moved, 0);
}

TEST_F(Bots, AWanderGoalLiesOnTheMeshAlongTheWorldXAxisOrAtTheOriginWhenNoneIsFound) {
  engine::World& w = Solo("solo");
  PlayerBot* bot = BotsOf(w).front();
  s.In(w, [&] {
    for (int i = 0; i < 50; ++i) {
      // Starts from a point that no correct result can equal, so a goal left unwritten would fail
      // the checks below.
      Vector3 goal{9.0f, 9.0f, 9.0f};
      bot->RandomPoint({12.0f, 0.0f, 5.0f}, 6.0f, goal);
      EXPECT_NEAR(goal.z, 5.0f, 1e-3f);
      EXPECT_NEAR(goal.y, 0.0f, 0.3f);
      // With centre x = 12 and range 6 the goal lies between x = 6 and x = 18, while z stays at 5.
      // Fifty rounds cover the random choice.
      EXPECT_LE(std::fabs(goal.x - 12.0f), 6.0f + 1e-3f);
      // The call does more than return a point: it also sends the agent there.
      EXPECT_LT(Flat(bot->agent->destination(), goal), 1e-3f);
    }
    // Off the mesh: ten failed samples send the bot to the origin.
    Vector3 goal{9.0f, 9.0f, 9.0f};
    bot->RandomPoint({500.0f, 0.0f, 500.0f}, 6.0f, goal);
    EXPECT_EQ(goal, Vector3::zero());
    // Without an agent: logged, no goal.
    bot->agent = nullptr;
    goal = {9.0f, 9.0f, 9.0f};
    bot->RandomPoint({12.0f, 0.0f, 5.0f}, 6.0f, goal);
    EXPECT_EQ(goal, Vector3::zero());
  });
  bool logged = false;
  for (const auto& e : w.log().entries()) logged = logged || e.text == "agent null";
  EXPECT_TRUE(logged);
}

TEST_F(Bots, AKilledBotExplodesAndStandsAtItsSlotOnTheNextFrameOnEveryDevice) {
  engine::World *a, *b;
  Pair(a, b);
  PlayerBot* bot = nullptr;
  for (PlayerBot* candidate : BotsBy(*a, C(*a).localPlayer().actorNumber()))
    if (candidate->botIndex == 2) bot = candidate;
  ASSERT_NE(bot, nullptr);
  // Found before the kill, so that the same object can be watched through death and revival.
  PlayerBot* copy = CopyOf(*b, bot);
  ASSERT_NE(copy, nullptr);
  const Vector3 slot = TestMapSpawnPoint(2);
  // The bot must be well off its slot first; otherwise standing there after the kill would prove
  // nothing.
  ASSERT_TRUE(s.StepUntil([&] { return Flat(bot->transform().position(), slot) > 2.0f; }, 500));
  ASSERT_GT(Flat(copy->transform().position(), slot), 1.0f);
  const std::int32_t actorB = C(*b).localPlayer().actorNumber();

  // A lethal shell of b's tank touches the bot on the device in charge of it.
  s.In(*a, [&] {
    // TakeDamage is called directly, so the shell needs no flight or collision, just an owner from
    // the other team and a damage far above the bot's 50 health.
    engine::GameObject* shellObject = engine::GameObject::Create("LethalShell");
    auto* shell = shellObject->AddComponent<Bullet>();
    shell->owner = TankOf(*a, actorB);
    shell->damage = 1000;
    bot->TakeDamage(shell);
  });
  // Death and the emptied target list take effect inside TakeDamage; revival needs the frame that
  // follows.
  EXPECT_TRUE(bot->isDead);
  EXPECT_TRUE(bot->inRange.empty());
  s.Step();
  EXPECT_FALSE(bot->isDead);
  EXPECT_LT(Flat(bot->transform().position(), slot), 1e-3f);
  EXPECT_EQ(bot->health, bot->maxHealth);
  EXPECT_TRUE(bot->gameObject().activeSelf());

  bool sawDead = false;
  ASSERT_TRUE(s.StepUntil(
      [&] {
        // The copy starts out alive, so waiting for "not dead" alone would succeed at once.
        // Recording that it was dead first makes the wait cover the whole sequence.
        sawDead = sawDead || copy->isDead;
        return sawDead && !copy->isDead;
      },
      20));
  // Looser than the 0.001 allowed on a, because the revived bot may have driven on while its state
  // travelled to b.
  EXPECT_LT(Flat(copy->transform().position(), slot), 0.3f);
  // Restored from the creator's profile, and shown alike once the bot's next state arrives.
  EXPECT_TRUE(s.StepUntil([&] { return copy->maxHealth == bot->maxHealth; }, 30));
  EXPECT_EQ(copy->health, bot->maxHealth);
  EXPECT_TRUE(copy->gameObject().activeSelf());
  // The explosion on both devices.
  for (engine::World* w : {a, b}) {
    // Pools are looked up in the current world, so each device has to be made current in turn; the
    // scope ends with the loop body.
    engine::World::Scope scope(*w);
    Pool* pool = PoolManager::Find(w->templates().Prefab(kTankExplosionEffect));
    ASSERT_NE(pool, nullptr) << w->name();
    EXPECT_FALSE(pool->active.empty()) << w->name();
  }
}

TEST_F(Bots, AHitOnABotReachesEveryDevicesCopyWithItsHealthBarAndReaction) {
  engine::World *a, *b;
  Pair(a, b);
  PlayerBot* bot = BotsBy(*a, C(*a).localPlayer().actorNumber()).front();
  PlayerBot* copy = CopyOf(*b, bot);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->health, 50);
  auto* reaction = copy->GetComponent<engine::Animator>();
  // Checked to be off beforehand, so that finding it on at the end can be put down to this hit.
  ASSERT_FALSE(reaction->GetBool("DamageSpring"));
  const std::int32_t actorB = C(*b).localPlayer().actorNumber();

  // A shell of 20 from b's tank touches the bot on the device in charge of it: one write, there.
  s.In(*a, [&] {
    auto* shell = engine::GameObject::Create("Shell")->AddComponent<Bullet>();
    shell->owner = TankOf(*a, actorB);
    shell->damage = 20;
    bot->TakeDamage(shell);
  });
  // 50 - 20 = 30, and the bar shows the share of maximum health: 30 / 50 = 0.6.
  EXPECT_EQ(bot->health, 30);
  ASSERT_TRUE(s.StepUntil([&] { return copy->health == 30; }, 30));
  s.Step(2);
  for (PlayerBot* shown : {bot, copy}) {
    EXPECT_EQ(shown->health, 30);
    EXPECT_NEAR(shown->healthSlider->value(), 0.6f, 1e-4f);
  }
  EXPECT_TRUE(reaction->GetBool("DamageSpring"));
}

TEST_F(Bots, AtTheWinningScoreOrAfterAGiveUpEveryBotStopsForGood) {
  // Both endings must have the same effect, so they run through the same checks, each on a device
  // of its own name.
  for (const bool giveUp : {false, true}) {
    SCOPED_TRACE(giveUp ? "give-up" : "score 12");
    engine::World& w = Solo(giveUp ? "giveup" : "score");
    s.Step(20);
    s.In(w, [&] {
      if (giveUp)
        GM(w)->gameOver = true;
      else
        C(w).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{3, 12}}});
    });
    s.Step(3);
    std::vector<float> shots;
    for (PlayerBot* bot : BotsOf(w)) {
      EXPECT_TRUE(bot->stopped());
      EXPECT_FALSE(bot->enabled());
      EXPECT_TRUE(bot->agent->isStopped);
      // nextFire moves on with a shot, so comparing these values later shows whether a bot fired
      // in between.
      shots.push_back(bot->nextFire);
    }
    // Put the player's tank among the enemies: none fires any more.
    s.In(w, [&] { LocalTank(w)->transform().SetPosition({55.0f, 0.0f, 5.0f}); });
    // Long enough for a working bot to scan and shoot, as a tank at this very spot is fired at in
    // the wandering test.
    s.Step(150);
    std::vector<float> after;
    for (PlayerBot* bot : BotsOf(w)) after.push_back(bot->nextFire);
    EXPECT_EQ(after, shots);
    // Takes the finished device away before the next case adds its own.
    s.RemoveWorld(w);
  }
}

}  // namespace
}  // namespace brontel::testing
