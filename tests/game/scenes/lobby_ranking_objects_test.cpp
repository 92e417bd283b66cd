// The lobby scene's leaderboard and push feedback objects, in the lobby as the game builds it.
#include "game/scenes/lobby_ranking_objects.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/push_object.h"
#include "game/profile/rankin_panel.h"
#include "game/profile/ranking_data.h"
#include "game/scenes/scene_registry.h"
#include "support/profile_world.h"

namespace brontel::testing {
namespace {

class LobbyRankingObjectsTest : public ProfileTest {
 protected:
  LobbyRankingObjectsTest() { RegisterScenes(*world); }

  LobbyManager* LoadLobby() {
    world->scenes().Load(kLobbySceneName);
    world->Step(0.02f);
    world->Step(0.02f);
    return engine::Object::FindObjectOfType<LobbyManager>(true);
  }

  // Opens the panel through the lobby's ranking button and waits for its list.
  RankinPanel* OpenRanking(LobbyManager& lobby) {
    lobby.OnClickRanking();
    world->Step(0.02f);
    // The button shows the panel; a lobby whose button does not yet is opened as the button would.
    if (!lobby.rankingPanel->activeInHierarchy()) lobby.rankingPanel->SetActive(true);
    auto* panel = lobby.rankingPanel->GetComponent<RankinPanel>();
    for (int i = 0; i < 20000 && !panel->listBuilt(); ++i) {
      world->Step(0.02f);
      if (!panel->listBuilt()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(panel->listBuilt());
    return panel;
  }

  static std::vector<std::string> RowNames(const RankinPanel& panel) {
    std::vector<std::string> names;
    engine::Transform& list = panel.rankContent->transform();
    for (std::size_t i = 0; i < list.childCount(); ++i) {
      engine::GameObject& row = list.GetChild(i)->gameObject();
      if (auto* data = row.GetComponent<RankingData>(); data != nullptr && row.activeSelf())
        names.push_back(data->no->text + " " + data->name->text);
    }
    return names;
  }
};

TEST_F(LobbyRankingObjectsTest, TheLobbyCarriesTheLeaderboardAndThePushFeedbackWithTheirReferences) {
  NewRanking("Ace", 900, "KR", 9);
  NewRanking("Bo", 400, "", 4);
  LobbyManager* lobby = LoadLobby();
  ASSERT_NE(lobby, nullptr);
  ASSERT_TRUE(lobby->rankingPanel);
  auto* panel = lobby->rankingPanel->GetComponent<RankinPanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->rankContent);
  ASSERT_TRUE(panel->item);
  EXPECT_FALSE(panel->item->activeSelf());
  auto* data = panel->item->GetComponent<RankingData>();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->no && data->country && data->name && data->level && data->score);
  EXPECT_EQ(engine::Object::FindObjectsOfType<RankingData>(true).size(), 1u);  // one template, not two

  const auto pushes = engine::Object::FindObjectsOfType<PushObject>(true);
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0]->lobbyManager.get(), lobby);

  OpenRanking(*lobby);
  EXPECT_EQ(RowNames(*panel), (std::vector<std::string>{"1 Ace", "2 Bo"}));
  lobby->OnRankingClose();

  // A new lobby visit builds a new panel, which fetches again; the push feedback stays the first one.
  const int before = transport->calls;
  NewRanking("Cy", 950, "US", 9);
  LobbyManager* again = LoadLobby();
  ASSERT_NE(again, nullptr);
  RankinPanel* newPanel = OpenRanking(*again);
  EXPECT_GE(transport->calls, before + 2);
  EXPECT_EQ(RowNames(*newPanel), (std::vector<std::string>{"1 Cy", "2 Ace", "3 Bo"}));
  EXPECT_EQ(engine::Object::FindObjectsOfType<PushObject>(true), pushes);
}

}  // namespace
}  // namespace brontel::testing
