/*
 * Runs the match controller on one offline device or two online ones, from loading the test map to
 * the result window. The fixture loads the map, waits for the controller to be ready and finds the
 * tank that the device itself owns. Calls that touch a device's objects go through s.In, and
 * s.Step moves time on by 0.02 s, which the countdown and result tests count on. The score lives
 * in the room's properties, so tests write it there and let the controller read it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "support/match_scene.h"
#include "support/match_world.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"

namespace brontel::testing {
namespace {

struct MatchController : MatchWorlds {
  engine::World& AddMatchDevice(const std::string& name) { return AddDevice(name, AddMatchContent); }

  // Loads the test map on the device and lets its first frame run.
  void LoadMap(engine::World& w) {
    s.In(w, [&] { C(w).LoadLevel(kTestMapIndex); });
    // Waits for the controller and its network view, since an RPC needs the view. A failed ASSERT
    // in a helper only leaves the helper; the test itself runs on.
    ASSERT_TRUE(s.StepUntil([&] { return GM(w) != nullptr && GM(w)->networkView; }));
  }
  GameManager* GM(engine::World& w) { return GameManager::instance.In(w).get(); }
  // Online, a device also holds copies of the other player's tank under the same name, so the
  // owner's actor number has to match as well. Returns null if there is none.
  engine::GameObject* LocalTank(engine::World& w) {
    engine::GameObject* found = nullptr;
    w.ForEachObject([&](engine::GameObject& go) {
      auto* view = go.GetComponent<net::NetworkView>();
      if (go.name == kTestTank && view != nullptr && view->ownerActorNr() == C(w).localPlayer().actorNumber())
        found = &go;
      return found == nullptr;
    });
    return found;
  }
  std::vector<std::string> Log(engine::World& w) {
    std::vector<std::string> lines;
    for (const auto& e : w.log().entries()) lines.push_back(e.text);
    return lines;
  }
  // Compares whole lines, so a longer line that merely contains the text does not count.
  bool Logged(engine::World& w, const std::string& line) {
    for (const std::string& l : Log(w))
      if (l == line) return true;
    return false;
  }
};

TEST_F(MatchController, OfflineStartPlacesTheTankOnTeamZeroAndStartsAtOnce) {
  engine::World& w = AddMatchDevice("solo");
  // Starts from 5 so that the reset to 0 on loading can be seen.
  s.In(w, [&] { w.prefs().SetInt("SELECT_WEAPON", 5); });
  JoinOffline(w);
  LoadMap(w);
  GameManager* gm = GM(w);
  EXPECT_TRUE(gm->gameStart);
  EXPECT_EQ(gm->networkView->viewId(), GameManager::kViewId);
  s.In(w, [&] {
    EXPECT_EQ(PlayerExtensions::GetTeam(C(w).localPlayer()), 0);
    EXPECT_EQ(PlayerExtensions::GetHealth(C(w).localPlayer()), 100);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(w.prefs().GetInt("SELECT_WEAPON", -1), 0);
  });
  engine::GameObject* tank = LocalTank(w);
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->tag(), "My");
  EXPECT_LT((tank->transform().position() - TestMapSpawnPoint(0)).magnitude(), 1e-4f);
  EXPECT_TRUE(tank->GetComponent<Player>()->isMy);
  EXPECT_EQ(tank->GetComponent<Player>()->maxHealth, 100);
  // The offline intro view is prepared at once and the offline-only panel shows.
  EXPECT_FALSE(gm->mainCamera->activeSelf());
  EXPECT_TRUE(gm->gameoverCamera->activeSelf());
  EXPECT_TRUE(gm->multiPlayIntroPanel->activeSelf());
  EXPECT_FALSE(gm->gameoverPanel->activeSelf());
  EXPECT_EQ(gm->gameoverCanvas->sortingOrder, 3);  // the intro's own first frame came after the controller's
  EXPECT_EQ(gm->uiCanvas->sortingOrder, 4);
  EXPECT_TRUE(gm->startPanel->activeSelf());
  EXPECT_FALSE(gm->settingsPanel->activeSelf());
  EXPECT_FALSE(gm->startNum->gameObject().activeSelf());
  EXPECT_FALSE(gm->indicatorImg->activeSelf());
  EXPECT_EQ(w.device().sleepTimeout(), engine::kNeverSleep);
  EXPECT_TRUE(Logged(w, "GameManager Start"));
}

// Layout 1 shows the fixed panel, while 0 and 2 both show the two floating ones. Each layout gets
// its own device because the profile has to be set before the map loads.
TEST_F(MatchController, JoystickLayoutFollowsTheProfile) {
  for (int layout : {1, 0, 2}) {
    SCOPED_TRACE(layout);
    engine::World& w = AddMatchDevice("solo" + std::to_string(layout));
    s.In(w, [&] { UserData::instance.In(w)->Joystick(layout); });
    JoinOffline(w);
    LoadMap(w);
    GameManager* gm = GM(w);
    EXPECT_EQ(gm->fixedPanel->activeSelf(), layout == 1);
    EXPECT_EQ(gm->leftFloatingPanel->activeSelf(), layout != 1);
    EXPECT_EQ(gm->rightFloatingPanel->activeSelf(), layout != 1);
  }
}

// Device a is the master client and gets team 0, b gets team 1. Only a call on the master starts
// the match, and it then starts on both.
TEST_F(MatchController, OnlineTeamsFollowTheMasterClientAndTheStartSignalComesFromIt) {
  engine::World& a = AddMatchDevice("a");
  engine::World& b = AddMatchDevice("b");
  JoinOnline(a, b);
  LoadMap(a);
  LoadMap(b);
  s.Step(5);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    const int team = w == &a ? 0 : 1;
    s.In(*w, [&] { EXPECT_EQ(PlayerExtensions::GetTeam(C(*w).localPlayer()), team); });
    engine::GameObject* tank = LocalTank(*w);
    ASSERT_NE(tank, nullptr);
    // Each team owns four spawn points in a row, so team 0 starts at point 0 and team 1 at point
    // 4.
    EXPECT_LT((tank->transform().position() - TestMapSpawnPoint(4 * team)).magnitude(), 1e-4f);
    EXPECT_NE(tank->tag(), "My");
    EXPECT_FALSE(GM(*w)->gameStart);
    // Two members: the intro started once on each device.
    EXPECT_TRUE(GM(*w)->bToggle);
    EXPECT_FALSE(GM(*w)->intro->waiting->activeSelf());
  }
  // The other client never starts the match itself.
  s.In(b, [&] { GM(b)->StartBotAndPlayer(); });
  // Gives a wrongly sent start signal time to reach both devices before the checks.
  s.Step(5);
  EXPECT_FALSE(GM(a)->gameStart);
  EXPECT_FALSE(GM(b)->gameStart);
  s.In(a, [&] { GM(a)->StartBotAndPlayer(); });
  s.Step(5);
  EXPECT_TRUE(GM(a)->gameStart);
  EXPECT_TRUE(GM(b)->gameStart);
}

TEST_F(MatchController, ScoreByGameModeAndGameOverAtTwelve) {
  engine::World& w = AddMatchDevice("solo");
  JoinOffline(w);
  LoadMap(w);
  GameManager* gm = GM(w);
  struct Row {
    GameMode mode;
    ScoreType type;
    int added;
  };
  const std::vector<Row> rows = {{GameMode::TDM, ScoreType::Kill, 1},
                                 {GameMode::TDM, ScoreType::Capture, 0},
                                 {GameMode::CTF, ScoreType::Kill, 1},
                                 {GameMode::CTF, ScoreType::Capture, 10},
                                 {static_cast<GameMode>(7), ScoreType::Kill, 0}};
  s.In(w, [&] {
    net::Room* room = C(w).currentRoom();
    for (const Row& row : rows) {
      // Mode and type packed into one number, so a failure names its row.
      SCOPED_TRACE(static_cast<int>(row.mode) * 10 + static_cast<int>(row.type));
      // Every row starts from 0:0, so the score afterwards is what this row added.
      room->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 0}}});
      gm->gameMode = row.mode;
      // Points go to team 1, so the change has to appear in the second entry and the first stays
      // 0.
      gm->AddScore(row.type, 1);
      EXPECT_EQ(RoomExtensions::GetScore(room), (std::vector<std::int32_t>{0, row.added}));
    }
    struct Over {
      int a, b;
      bool over;
    };
    // 11:11 is one short on both sides. 5:15 shows that going past 12 also ends the match, as a
    // capture worth 10 can jump over the limit.
    for (const Over& o : std::vector<Over>{{11, 11, false}, {12, 3, true}, {5, 15, true}, {0, 0, false}}) {
      room->SetCustomProperties({{"score", std::vector<std::int32_t>{o.a, o.b}}});
      EXPECT_EQ(gm->IsGameOver(), o.over) << o.a << ":" << o.b;
    }
    EXPECT_EQ(gm->maxScore, 12);
  });
}

TEST_F(MatchController, SpawnPositionsAreTheTeamsOwnFour) {
  engine::World& w = AddMatchDevice("solo");
  JoinOffline(w);
  LoadMap(w);
  s.In(w, [&] {
    for (int team : {0, 1}) {
      std::vector<bool> seen(4, false);
      // With an even pick among four points, 200 draws practically never miss one.
      for (int i = 0; i < 200; ++i) {
        const engine::Vector3 p = GM(w)->GetSpawnPosition(team);
        // The points lie 10 units apart along x. For team 1, x = 50 gives 5 - 4 = slot 1.
        const int slot = static_cast<int>(std::lround(p.x / 10.0f)) - 4 * team;
        // These must stop the block, because slot is used as an index into seen right after.
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 4);
        seen[static_cast<std::size_t>(slot)] = true;
      }
      EXPECT_EQ(seen, std::vector<bool>(4, true));
    }
  });
}

TEST_F(MatchController, RespawnCountdownReadsThreeTwoOneThenBringsTheTankBack) {
  engine::World& w = AddMatchDevice("solo");
  JoinOffline(w);
  LoadMap(w);
  GameManager* gm = GM(w);
  UIGame* hud = gm->ui.get();
  engine::GameObject* tank = LocalTank(w);
  ASSERT_NE(tank, nullptr);
  ASSERT_EQ(gm->localPlayer.get(), tank->GetComponent<Player>());
  // A kill toggles the tank off; on its own device that starts the countdown.
  s.In(w, [&] {
    tank->GetComponent<net::NetworkView>()->RPC("RpcRespawn", net::RpcTarget::All, std::int16_t{0});
  });
  EXPECT_FALSE(tank->activeSelf());
  s.Step(10);
  s.In(w, [&] { gm->DisplayDeath(false); });  // a repeated death report starts no second countdown
  std::vector<std::string> shown;
  // 200 frames are 4 s, longer than the three-second countdown. Only changes of the text are
  // stored, so the frame count does not affect the list.
  for (int frame = 0; frame < 200; ++frame) {
    const std::string& text = hud->spawnDelayText->text;
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    s.Step();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Reviving... 3", "Reviving... 2", "Reviving... 1", ""}));
  EXPECT_EQ(hud->deathText->text, "");
  // The counter is back at its starting value, ready for the next death.
  EXPECT_EQ(gm->respawnTime, 3);
  EXPECT_TRUE(tank->activeSelf());
  EXPECT_EQ(w.log().Count("RpcRespawn isActive:True"), 1u);
}

TEST_F(MatchController, ResultWindowComesOneSecondAfterTheFirstGameOverOnly) {
  engine::World& w = AddMatchDevice("solo");
  JoinOffline(w);
  LoadMap(w);
  GameManager* gm = GM(w);
  // The score has to be over the limit before the result is reported: 12 for team 0 ends the
  // match.
  s.In(w, [&] { C(w).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{12, 7}}}); });
  s.Step();
  s.In(w, [&] { gm->DisplayGameOver2(0); });
  s.Step(40);  // 0.8 s
  EXPECT_FALSE(gm->winWindow->activeSelf());
  EXPECT_FALSE(gm->ui->victoryShown());
  // Every device that saw the lethal hit reports it: the repeats change nothing.
  s.In(w, [&] { gm->DisplayGameOver2(0); });
  // This is 1.1 s after the first report but only 0.3 s after the second, so the window appearing
  // now shows that a repeat does not restart the delay.
  s.Step(15);
  EXPECT_TRUE(gm->winWindow->activeSelf());
  EXPECT_FALSE(gm->loseWindow->activeSelf());
  EXPECT_TRUE(gm->winTank->activeSelf());
  EXPECT_EQ(gm->gameoverCanvas->sortingOrder, 100);
  EXPECT_FALSE(gm->mainCamera->activeSelf());
  EXPECT_TRUE(Logged(w, "ShowVictory2:0/0"));
  // Closed by hand, so that a second showing would be visible.
  gm->winWindow->SetActive(false);
  s.In(w, [&] {
    gm->DisplayGameOver2(0);
    gm->ui->ShowVictory2(0);
  });
  // 1.2 s, longer than the delay a fresh report would need.
  s.Step(60);
  EXPECT_FALSE(gm->winWindow->activeSelf());
  int shows = 0;
  // rfind with position 0 only matches at the start of the line, so this counts every showing,
  // whichever team it names.
  for (const std::string& l : Log(w)) shows += l.rfind("ShowVictory2:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(shows, 1);
}

TEST_F(MatchController, SettingsPausePanel) {
  engine::World& w = AddMatchDevice("solo");
  JoinOffline(w);
  LoadMap(w);
  GameManager* gm = GM(w);
  engine::GameObject* tank = LocalTank(w);
  s.In(w, [&] {
    gm->OnClickSettings();
    EXPECT_TRUE(gm->bPause);
    EXPECT_TRUE(gm->settingsPanel->activeSelf());
    // The tank is switched off while the panel is open; closing the panel has to switch playerObj
    // back on.
    gm->playerObj = tank;
    tank->SetActive(false);
    gm->OnClickSettingsClose();
  });
  EXPECT_FALSE(gm->bPause);
  EXPECT_FALSE(gm->settingsPanel->activeSelf());
  EXPECT_TRUE(tank->activeSelf());
}

}  // namespace
}  // namespace brontel::testing
