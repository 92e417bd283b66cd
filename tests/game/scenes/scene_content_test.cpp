// What the game's own scenes hold beyond the match controller: bots, pick-ups, props and the lobby's start
// objects; and an offline match on a real map fought by seven bots to its end.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/navigation/nav_mesh_surface.h"
#include "game/lobby/game_over_controller.h"
#include "game/match/bot_template.h"
#include "game/match/cannon_turret.h"
#include "game/match/collectible_zone.h"
#include "game/match/land_mine_controller.h"
#include "game/match/mine_controller.h"
#include "game/match/neuclear_controller.h"
#include "game/match/object_spawner.h"
#include "game/match/particle_color.h"
#include "game/match/pickup_templates.h"
#include "game/match/point_anim.h"
#include "game/match/pool_manager.h"
#include "game/match/rain.h"
#include "game/match/shield_pack.h"
#include "game/network/network_manager_custom.h"
#include "game/network/network_scene.h"
#include "game/network/room_extensions.h"
#include "game/network/ui_main.h"
#include "game/scenes/map_layouts.h"
#include "game/scenes/scenery.h"
#include "game/scenes/templates.h"
#include "support/scene_devices.h"

namespace brontel::testing {
namespace {

using engine::GameObject;

class SceneContentTest : public SceneDevices {
 protected:
  // The `true` makes the search include switched-off objects. The query names no world of its own,
  // so it runs inside `s.In` to search the objects of `w`.
  template <class T>
  std::vector<T*> All(engine::World& w) {
    std::vector<T*> out;
    s.In(w, [&] { out = engine::Object::FindObjectsOfType<T>(true); });
    return out;
  }
  // An object by name, switched off or not.
  static GameObject* Named(engine::World& w, const std::string& name) {
    // The visitor returns false as soon as it has a match, which ends the walk, so the first
    // object of that name wins. The result is null when nothing has the name.
    GameObject* found = nullptr;
    w.ForEachObject([&](GameObject& go) {
      if (go.name == name) found = &go;
      return found == nullptr;
    });
    return found;
  }
  // Root objects of the active scene whose name starts with `prefix` (copies carry the template's name).
  int CountNamed(engine::World& w, const std::string& prefix) {
    int n = 0;
    w.ForEachObject([&](GameObject& go) {
      // Only roots count: a child whose name starts with the same prefix adds nothing.
      n += go.name.starts_with(prefix) && go.transform().parent() == nullptr ? 1 : 0;
      return true;
    });
    return n;
  }
  static std::string Errors(engine::World& w) {
    std::string out;
    for (const std::string& line : w.log().Lines(engine::LogLevel::Error)) out += "  " + line + "\n";
    return out;
  }
};

TEST_F(SceneContentTest, EveryMapHoldsItsBotTemplatePickupsAndProps) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  bool sawRain = false;
  bool sawTurret = false;
  for (int index = 1; index <= 5; ++index) {
    SCOPED_TRACE(index);
    // Build index 0 is the lobby, so maps start at 1 while the layout table starts at 0: map 3
    // reads entry 2.
    const MapLayout& layout = MapLayouts()[static_cast<std::size_t>(index - 1)];
    s.In(w, [&] { w.scenes().Load(index); });
    s.Step(2);
    ASSERT_EQ(w.activeScene().buildIndex, index);

    // The spawner names the bot template registered for network instantiation, built as a bot.
    auto* spawner = Gm(w)->GetComponent<BotSpawner>();
    ASSERT_EQ(spawner->prefabs.size(), 1u);
    ASSERT_TRUE(spawner->prefabs[0]);
    EXPECT_EQ(spawner->prefabs[0]->name, kBotTemplate);
    EXPECT_NE(spawner->prefabs[0]->GetComponent<PlayerBot>(), nullptr);
    EXPECT_EQ(w.log().Count("BotSpawner: no bot template"), 0u);
    EXPECT_EQ(All<engine::NavMeshSurface>(w).size(), 1u);

    // Power-ups on every map, flags and zones on the capture maps only, on fixed scene views in one order.
    const bool capture = layout.gameMode == GameMode::CTF;
    // The order here is the order of the view ids: health 0, shield 1, bullets 2, then the flags
    // of team 0 and team 1 at 3 and 4. Reordering the list breaks both the slot lookup and the
    // zone check below.
    std::vector<std::string> expected{kHealthPickupTemplate, kShieldPickupTemplate, kBulletPickupTemplate};
    if (capture) expected.insert(expected.end(), {kFlagTemplates[0], kFlagTemplates[1]});
    // Slots start as null, so a spawner that is absent from the scene leaves a gap that the loop
    // over `expected` reports by name.
    std::vector<ObjectSpawner*> spawners(expected.size(), nullptr);
    for (ObjectSpawner* o : All<ObjectSpawner>(w)) {
      // The search promises no order, so each spawner is placed by its view id, counted from the
      // first id reserved for spawners. The range checks must come before the write, because the
      // slot indexes the vector.
      const int slot = o->GetComponent<net::NetworkView>()->viewId() - ObjectSpawner::kFirstViewId;
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, static_cast<int>(expected.size()));
      spawners[static_cast<std::size_t>(slot)] = o;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_NE(spawners[i], nullptr) << expected[i];
      EXPECT_EQ(spawners[i]->templateObject->name, expected[i]);
      EXPECT_TRUE(spawners[i]->respawn);
    }
    const auto zones = All<CollectibleZone>(w);
    ASSERT_EQ(zones.size(), capture ? 2u : 0u);
    // The flag spawners follow the three power-ups, so the zone of team 0 must point at slot 3 and
    // that of team 1 at slot 4. On the other maps `zones` is empty, and the vector of three is
    // never read at index 3.
    for (CollectibleZone* zone : zones)
      EXPECT_EQ(zone->requireObject.get(), spawners[3 + static_cast<std::size_t>(zone->teamIndex)]);

    // The first power-ups are in play once the master's routines ran.
    s.Step(5);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(spawners[i]->CopyIsOn()) << expected[i];

    EXPECT_EQ(All<NetworkScene>(w).size(), 1u);
    const auto rain = All<Rain>(w);
    ASSERT_EQ(rain.size(), layout.hasRain ? 1u : 0u);
    // The `||` keeps `rain[0]` from being read on a map without rain, where the vector is empty.
    EXPECT_TRUE(!layout.hasRain || rain[0]->flag);  // the tanks inside started the rain
    EXPECT_EQ(All<CannonTurret>(w).size(), layout.hasTurret ? 1u : 0u);
    // Scenery outside the walls: four building points and six tree points, clouds with the turret.
    EXPECT_EQ(CountNamed(w, "Building"), 4);
    EXPECT_EQ(CountNamed(w, "Tree"), 6);
    // With a turret three roots match, giving 3 - 1 = 2. Without one no root matches, giving 0 - 1
    // = -1, so the -1 stands for no clouds and no parts' root either.
    EXPECT_EQ(CountNamed(w, "Cloud") - 1, layout.hasTurret ? 2 : -1);  // less the parts' own root
    sawRain = sawRain || layout.hasRain;
    sawTurret = sawTurret || layout.hasTurret;
  }
  // The checks in the loop follow the layout table, so they would also pass if no layout had rain
  // or a turret. These two flags demand at least one map of each kind.
  EXPECT_TRUE(sawRain);
  EXPECT_TRUE(sawTurret);
  // One world loads all five maps, so its log covers every load and a single check at the end is
  // enough.
  EXPECT_TRUE(w.log().Lines(engine::LogLevel::Error).empty()) << Errors(w);
}

TEST_F(SceneContentTest, TheSpecialWeaponTemplatesCarryTheirOwnProjectiles) {
  engine::World& w = AddDevice("solo");
  s.In(w, [&] {
    engine::Templates& t = w.templates();
    EXPECT_NE(t.Prefab(kBulletTemplates[1])->GetComponent<LandMineController>(), nullptr);
    EXPECT_NE(t.Prefab(kBulletTemplates[2])->GetComponent<MineController>(), nullptr);
    // The bots' plain shell is their own; every other kind is shared with the player's tank.
    auto* bot = t.Prefab(kBotTemplate)->GetComponent<PlayerBot>();
    auto* player = t.Prefab(kTankTemplate)->GetComponent<Player>();
    // The size is asserted first because the lines below index up to 6. An ASSERT inside this
    // lambda leaves only the lambda, and nothing in the test body follows it.
    ASSERT_EQ(bot->bullets.size(), 7u);
    EXPECT_EQ(bot->bullets[0].get(), t.Prefab(kBotShellTemplate));
    EXPECT_NE(bot->bullets[0].get(), player->bullets[0].get());
    // Pointers are compared, not contents: both tanks must name the very same template object for
    // kinds 1 to 6.
    for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(bot->bullets[i].get(), player->bullets[i].get());
    auto* tint = t.Prefab(kTankExplosionEffect)->GetComponent<ParticleColor>();
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->particles.size(), 2u);
    auto* bomb = t.Prefab(kBulletTemplates[6])->GetComponent<NeuclearController>();
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->renderer);
    // These are the kinds left after 1, 2 and 6 were checked above. Each must carry the ordinary
    // `Bullet` and neither the land mine's nor the bomb's controller.
    for (std::size_t i : {0u, 3u, 4u, 5u}) {
      GameObject* shell = t.Prefab(kBulletTemplates[i]);
      EXPECT_EQ(shell->GetComponent<LandMineController>(), nullptr) << kBulletTemplates[i];
      EXPECT_EQ(shell->GetComponent<NeuclearController>(), nullptr) << kBulletTemplates[i];
      EXPECT_NE(shell->GetComponent<Bullet>(), nullptr) << kBulletTemplates[i];
    }
  });
}

TEST_F(SceneContentTest, TheTanksOwnShellsLeaveTheShieldBubbleUncounted) {
  // Set before the map loads, so that no bot's shells can reach the bubble and change its count.
  withBots = false;
  engine::World& w = AddDevice("solo", [](UserData& p) { p.Item0(1); });
  JoinOffline(w);
  s.In(w, [&] { w.scenes().Load(1); });
  ASSERT_TRUE(s.StepUntil([&] { return !Tanks(w).empty() && Gm(w)->gameStart; }));
  Player* tank = Tanks(w)[0];
  ASSERT_TRUE(tank->shieldPack->activeSelf());
  Stick(w, "Fire", {1, 0});
  s.Step(100);
  Stick(w, "Fire", {0, 0});
  int fired = 0;
  s.In(w, [&] {
    // `fired` stays 0 when no pool exists for the shell, so the check below fails instead of
    // reading a null pool.
    if (Pool* shells = PoolManager::Find(w.templates().Prefab(kBulletTemplates[0])))
      fired = shells->totalCount();
  });
  // Without this check the test would prove nothing, since a tank that never fired would also
  // leave the shield's count at 0. A total above the eight preloaded shells shows that firing made
  // the pool grow.
  EXPECT_GT(fired, 8) << "beyond the preloaded shells";
  EXPECT_EQ(tank->shieldPack->GetComponent<ShieldPack>()->cnt, 0);
  EXPECT_TRUE(tank->shieldPack->activeSelf());
  // The item that the profile started with is still held, so neither the shield nor the firing has
  // used it up.
  EXPECT_EQ(Profile(w)->Item0(), 1);
}

TEST_F(SceneContentTest, TheLobbyHoldsTheMatchStartObjects) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  s.In(w, [&] { w.scenes().Load(kLobbySceneName); });
  s.Step(2);
  ASSERT_EQ(All<UIMain>(w).size(), 1u);
  const auto managers = All<NetworkManagerCustom>(w);
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0]->GetComponent<net::NetworkView>()->viewId(), NetworkManagerCustom::kViewId);
  // `Named` also finds switched-off objects, so panels that are hidden when the lobby opens still
  // pass.
  for (const char* name : {"StartBt", "StartMultiBt", "MatchPanel", "LoadPanel", "LoginPanel", "NameLabel"})
    EXPECT_NE(Named(w, name), nullptr) << name;
  ASSERT_EQ(All<NetworkScene>(w).size(), 1u);
  const auto dots = All<PointAnim>(w);
  ASSERT_EQ(dots.size(), 1u);
  EXPECT_EQ(dots[0]->transform().parent(), &Named(w, "LoadPanel")->transform());
  EXPECT_EQ(dots[0]->sprites.size(), 3u);

  // A second visit keeps the one network manager and builds the lobby's own objects anew.
  s.In(w, [&] { w.scenes().Load(1); });
  s.Step(2);
  s.In(w, [&] { w.scenes().Load(kLobbySceneName); });
  s.Step(2);
  EXPECT_EQ(All<NetworkManagerCustom>(w).size(), 1u);
  EXPECT_EQ(All<UIMain>(w).size(), 1u);
  EXPECT_TRUE(w.log().Lines(engine::LogLevel::Error).empty()) << Errors(w);
}

}  // namespace
}  // namespace brontel::testing

namespace brontel::testing {
namespace {

// One offline match on a real map, the player's tank idle at its spawn while its three allies and the four
// enemy bots fight it out.
struct OfflineOutcome {
  // False means that the frame limit ran out before either result window showed.
  bool ended = false;
  // Frames stepped after the two that follow the load, up to the one in which a result window was
  // seen.
  int frames = 0;
  // Team 0 first, then team 1. It stays empty when the room holds no score.
  std::vector<std::int32_t> score;
  bool won = false;
  bool lost = false;
  // Counted from the log line that a settlement writes, not from the profile.
  std::size_t settlements = 0;
  std::size_t bots = 0;
  int tintedExplosions = 0;
  std::string errors;
};

// `Play` takes the map as an argument instead of calling `GetParam`, because a plain TEST_F also
// uses this fixture and has no parameter to read.
class OfflineBotMatchTest : public SceneDevices, public ::testing::WithParamInterface<int> {
 protected:
  // Bounds a match that never reaches a result, so the test fails with its score and errors
  // instead of running forever.
  static constexpr int kMaxFrames = 60000;

  OfflineOutcome Play(std::uint64_t seed, int map) {
    OfflineOutcome out;
    // The setup callback ignores the profile and serves only to seed the device's random source.
    // This happens before the map loads, so everything drawn during the match comes from the
    // seeded sequence.
    engine::World& w = AddDevice("solo" + std::to_string(seed),
                                 [seed](UserData&) { engine::World::Current().random().Seed(seed); });
    JoinOffline(w);
    s.In(w, [&] { w.scenes().Load(map); });
    s.Step(2);
    out.bots = Bots(w).size();
    for (; out.frames < kMaxFrames; ++out.frames) {
      GameManager* gm = Gm(w);
      // A missing match controller counts as not finished yet, and the loop steps on. The break
      // skips the increment, so `frames` holds exactly the steps taken.
      if (gm != nullptr && (gm->winWindow->activeSelf() || gm->loseWindow->activeSelf())) break;
      s.Step();
    }
    GameManager* gm = Gm(w);
    // A result leaves the loop by the break, with `frames` below the limit; running out leaves it
    // equal to the limit.
    out.ended = out.frames < kMaxFrames;
    out.won = gm->winWindow->activeSelf();
    out.lost = gm->loseWindow->activeSelf();
    s.In(w, [&] {
      if (auto value = RoomExtensions::GetScore(C(w).currentRoom())) out.score = *value;
    });
    // The result stays one: more frames bring no second window and no second settlement.
    s.Step(300);
    // The first reading survives only if the same window is still up, alone, after the extra
    // frames. A match that showed both windows would end with both flags false and fail the check
    // that they differ.
    out.won = out.won && gm->winWindow->activeSelf() && !gm->loseWindow->activeSelf();
    out.lost = out.lost && gm->loseWindow->activeSelf() && !gm->winWindow->activeSelf();
    // Counted after the extra 300 frames, so a late second settlement shows up as 2.
    out.settlements = w.log().Count("UserData.GetInstance().GameCoin:");
    const engine::Color white = engine::Color::white();
    s.In(w, [&] {
      for (ParticleColor* tint : engine::Object::FindObjectsOfType<ParticleColor>(true)) {
        const engine::Color c = tint->particles.at(0)->main.startColor;
        // White is taken as the untinted colour, so a difference in any of the three channels
        // counts as a tint. Alpha is left out.
        if (c.r != white.r || c.g != white.g || c.b != white.b) ++out.tintedExplosions;
      }
    });
    for (const std::string& line : w.log().Lines(engine::LogLevel::Error)) out.errors += "  " + line + "\n";
    // Removing the device lets the next call start afresh, even under the same name when the seed
    // repeats. `out` holds only copies, so nothing in it refers to the removed world.
    s.RemoveWorld(w);
    return out;
  }
};

TEST_P(OfflineBotMatchTest, SevenBotsFightAnOfflineMatchToItsEnd) {
  const int map = GetParam();
  const OfflineOutcome first = Play(7, map);
  EXPECT_EQ(first.bots, 7u);
  // Asserted before the score checks, since an unfinished match may have any score. The message
  // prints -1 for a score that was never set.
  ASSERT_TRUE(first.ended) << "score " << (first.score.empty() ? -1 : first.score[0]) << ":"
                           << (first.score.empty() ? -1 : first.score[1]) << "\n"
                           << first.errors;
  ASSERT_EQ(first.score.size(), 2u);
  EXPECT_TRUE(first.score[0] >= 12 || first.score[1] >= 12);
  EXPECT_NE(first.won, first.lost);
  // The player is on team 0, so 12:9 must show the win window and 9:12 the lose window.
  EXPECT_EQ(first.won, first.score[0] >= 12);
  EXPECT_EQ(first.settlements, 1u);
  EXPECT_GT(first.tintedExplosions, 0) << "a dead bot's explosion shows its team colour";
  EXPECT_TRUE(first.errors.empty()) << first.errors;
}

TEST_F(OfflineBotMatchTest, TheSameSeedPlaysTheSameMatch) {
  const OfflineOutcome first = Play(11, 4);
  const OfflineOutcome again = Play(11, 4);
  ASSERT_TRUE(first.ended);
  // Equal frame counts also prove that the second run ended, because `first.ended` puts the count
  // below the limit.
  EXPECT_EQ(again.frames, first.frames);
  EXPECT_EQ(again.score, first.score);
  EXPECT_EQ(again.won, first.won);
}

// Each value is a map's build index, giving one run of the TEST_P per map. The seeded test is a
// TEST_F and is not multiplied.
INSTANTIATE_TEST_SUITE_P(Maps, OfflineBotMatchTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace brontel::testing

namespace brontel::testing {
namespace {

class OnlineBotsTest : public SceneDevices {
 protected:
  static std::string Errors(engine::World& w) {
    std::string out;
    for (const std::string& line : w.log().Lines(engine::LogLevel::Error)) out += "  " + line + "\n";
    return out;
  }
};

TEST_F(OnlineBotsTest, EachDeviceBringsThreeBotsThatEveryDeviceSees) {
  engine::World& a = AddDevice("alice");
  engine::World& b = AddDevice("bob");
  JoinOnline(a, b);
  s.In(a, [&] { C(a).LoadLevel(2); });
  // Six on each device means its own three bots and the copies of the other's three, so both
  // scenes must have loaded and exchanged their bots.
  ASSERT_TRUE(s.StepUntil([&] { return Bots(a).size() == 6 && Bots(b).size() == 6; }, 1000));
  ASSERT_TRUE(s.StepUntil([&] { return Gm(a)->gameStart && Gm(b)->gameStart; }));
  s.Step(20);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    EXPECT_EQ(Tanks(*w).size(), 2u);
    // Three bots per side, each side's owned by its own device, at their own slots.
    int mine = 0;
    std::vector<int> perTeam(2, 0);
    for (PlayerBot* bot : Bots(*w)) {
      const int team = Team(*w, bot);
      // This must stop the test before `team` is used as an index, because a bot without a valid
      // team would write outside the two counters.
      ASSERT_TRUE(team == 0 || team == 1);
      ++perTeam[static_cast<std::size_t>(team)];
      if (bot->GetView()->isMine()) {
        ++mine;
        // Alice's device owns the bots of team 0 and bob's those of team 1. With three owned and
        // three on each team, the rest must be the other device's.
        EXPECT_EQ(team, w == &a ? 0 : 1);
      }
    }
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(perTeam, (std::vector<int>{3, 3}));
    EXPECT_TRUE(w->log().Lines(engine::LogLevel::Error).empty()) << Errors(*w);
  }
}

}  // namespace
}  // namespace brontel::testing

namespace brontel::testing {
namespace {

// Adds nothing but a suite name of its own, keeping the long match apart from the short spawn test
// while sharing the helpers.
class OnlineBotMatchTest : public OnlineBotsTest {};

TEST_F(OnlineBotMatchTest, TwoPlayersWithTheirBotsPlayToOneResultOnBothDevices) {
  // The devices get different seeds, so their agreement on the result cannot come from drawing the
  // same random numbers.
  engine::World& a = AddDevice("alice", [](UserData&) { engine::World::Current().random().Seed(3); });
  engine::World& b = AddDevice("bob", [](UserData&) { engine::World::Current().random().Seed(4); });
  JoinOnline(a, b);
  s.In(a, [&] { C(a).LoadLevel(4); });
  ASSERT_TRUE(s.StepUntil([&] { return Bots(a).size() == 6 && Bots(b).size() == 6; }, 1000));
  auto shown = [&](engine::World& w) {
    GameManager* gm = Gm(w);
    return gm != nullptr && (gm->winWindow->activeSelf() || gm->loseWindow->activeSelf());
  };
  // Kept in a variable rather than asserted at once, so that the score can be read first and
  // printed if the match did not end.
  const bool ended = s.StepUntil([&] { return shown(a) && shown(b); }, 30000);
  std::vector<std::int32_t> score;
  s.In(a, [&] {
    if (auto value = RoomExtensions::GetScore(C(a).currentRoom())) score = *value;
  });
  ASSERT_TRUE(ended) << score.size() << " " << (score.empty() ? 0 : score[0]) << ":"
                     << (score.empty() ? 0 : score[1]) << Errors(a) << Errors(b);
  // Gives a second settlement or a second window time to appear before the checks below.
  s.Step(300);
  ASSERT_EQ(score.size(), 2u);
  EXPECT_TRUE(score[0] >= 12 || score[1] >= 12);
  // Opposite windows: alice's side is team 0.
  EXPECT_EQ(Gm(a)->winWindow->activeSelf(), score[0] >= 12);
  // Bob reads the other entry of the same score: at 12:7 alice's win window is up and bob's is
  // not, and the checks below then require his lose window.
  EXPECT_EQ(Gm(b)->winWindow->activeSelf(), score[1] >= 12);
  EXPECT_NE(Gm(a)->winWindow->activeSelf(), Gm(a)->loseWindow->activeSelf());
  EXPECT_NE(Gm(b)->winWindow->activeSelf(), Gm(b)->loseWindow->activeSelf());
  for (engine::World* w : {&a, &b}) {
    EXPECT_EQ(w->log().Count("UserData.GetInstance().GameCoin:"), 1u) << w->name();
    EXPECT_TRUE(w->log().Lines(engine::LogLevel::Error).empty()) << Errors(*w);
  }
}

}  // namespace
}  // namespace brontel::testing
