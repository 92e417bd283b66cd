/*
 * Plays the way into a match from the lobby buttons, offline and online, and checks what the
 * devices end up with. AddGameDevice sets up a world with saved player data, a counting connector
 * and the lobby; a test then presses a UIMain button and steps until the map and its GameManager
 * exist. That pointer is null until then, so the wait conditions test it before using it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/network/game_manager.h"
#include "game/network/lobby_start_objects.h"
#include "game/network/player_extensions.h"
#include "game/network/ui_game.h"
#include "game/network/ui_main.h"
#include "support/online_world.h"
#include "game/scenes/lobby_scene.h"
#include "game/scenes/scene_registry.h"

namespace brontel::testing {
namespace {

// The game's own lobby and maps, with the start buttons placed in the lobby: a match started as a player
// starts it.
struct RoadOfAMatch : OnlineWorlds {
  engine::World& AddGameDevice(const DeviceProfile& profile) {
    // The preferences and the connector are set before the lobby is loaded, so they are in place
    // when its objects are built.
    engine::World& w = s.AddWorld(profile.name, [&](engine::World& world) {
      engine::Prefs& prefs = world.prefs();
      prefs.SetString("PlayerName", profile.name);
      prefs.SetInt("Level", profile.level);
      prefs.SetString("CountryCode", profile.country);
      prefs.SetInt("HP", 100);
      prefs.SetInt("Attack", 3);
      net::NetworkClient::Of(world).SetConnector([this](const std::string&, std::uint16_t) {
        ++connects;
        return s.hub().Connect();
      });
      RegisterScenes(world);
      engine::World* target = &world;
      // The builder is kept and can run after this setup has returned, so it captures a copy of
      // the world pointer.
      world.scenes().Register(kLobbySceneName, kLobbyBuildIndex, [target] {
        BuildLobbyScene(*target);
        BuildLobbyStartObjects();
      });
      world.scenes().Load(kLobbySceneName);
    });
    s.Step(2);
    return w;
  }

  GameManager* Gm(engine::World& w) {
    engine::World::Scope scope(w);
    return GameManager::instance.get().get();
  }
  // The players' tanks (not the bots) that `w` holds, and the team each answers.
  std::vector<std::pair<bool, int>> PlayerTanks(engine::World& w) {
    std::vector<std::pair<bool, int>> out;
    engine::World::Scope scope(w);
    for (Player* p : engine::Object::FindObjectsOfType<Player>(true)) {
      // PlayerBot derives from Player, so the search can return bots as well, and the cast sorts
      // them out. Tanks without a view are skipped, since ownership and team are both read through
      // it.
      if (dynamic_cast<PlayerBot*>(p) != nullptr || p->GetView() == nullptr) continue;
      out.emplace_back(p->GetView()->isMine(), PlayerExtensions::GetTeam(p->GetView()));
    }
    return out;
  }
};

TEST_F(RoadOfAMatch, SinglePlayerButtonStartsAnOfflineMatchOnAMap) {
  engine::World& a = AddGameDevice({"alpha", 2, "KR"});
  ASSERT_NE(Find<UIMain>(a), nullptr);
  s.In(a, [&] { Main(a).Play(); });
  ASSERT_TRUE(s.StepUntil([&] { return InMap(a) && Gm(a) != nullptr && Gm(a)->gameStart; }, 500));
  // The count shows that the offline path never asked the connector for a connection.
  EXPECT_EQ(connects, 0);
  const auto tanks = PlayerTanks(a);
  ASSERT_EQ(tanks.size(), 1u);
  EXPECT_TRUE(tanks[0].first);
  EXPECT_EQ(tanks[0].second, 0);
}

TEST_F(RoadOfAMatch, ADisconnectUnderTheGameOverMenuIsNotLogged) {
  for (const bool menuShown : {true, false}) {
    SCOPED_TRACE(menuShown);
    // The rounds use separate devices, so the second starts with its own log and menu, and the one
    // entry expected there can't come from the first.
    engine::World& a = AddGameDevice({menuShown ? "shown" : "hidden", 2, "KR"});
    s.In(a, [&] { Main(a).Play(); });
    ASSERT_TRUE(s.StepUntil([&] { return InMap(a) && Gm(a) != nullptr; }, 500));
    s.Step(2);
    s.In(a, [&] {
      ASSERT_NE(Gm(a)->ui.get(), nullptr);
      ASSERT_TRUE(Gm(a)->ui->gameOverMenu);
      Gm(a)->ui->gameOverMenu->SetActive(menuShown);
      C(a).Disconnect();
    });
    s.Step(2);
    EXPECT_EQ(a.log().Count("OnDisconnected"), menuShown ? 0u : 1u);
  }
}

TEST_F(RoadOfAMatch, TwoPlayersPressMultiplayerAndStartOneMatch) {
  engine::World& a = AddGameDevice({"alpha", 2, "KR"});
  engine::World& b = AddGameDevice({"bravo", 12, "US"});
  SignIn(a, "Alpha");
  SignIn(b, "Bravo");
  s.In(a, [&] { Main(a).Play_Multi(); });
  // Alpha must be in the room before Bravo presses the button, which settles the teams: Alpha gets
  // 0 and Bravo 1.
  ASSERT_TRUE(s.StepUntil([&] { return C(a).inRoom(); }));
  s.In(b, [&] { Main(b).Play_Multi(); });
  ASSERT_TRUE(
      s.StepUntil([&] { return InMap(a) && InMap(b) && Gm(a) != nullptr && Gm(b) != nullptr; }, 1500));
  EXPECT_EQ(SceneIndex(a), SceneIndex(b));
  s.Step(10);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    const auto tanks = PlayerTanks(*w);
    ASSERT_EQ(tanks.size(), 2u);
    // The comparison is true for Alpha's tank on either device. On Bravo's device its own tank
    // gives true == false, so team 1, and the other gives false == false, so team 0.
    for (const auto& [mine, team] : tanks) EXPECT_EQ(team, (mine == (w == &a)) ? 0 : 1);
  }
}

}  // namespace
}  // namespace brontel::testing
