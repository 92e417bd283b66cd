/*
 * Checks the match HUD on a loaded test map: score labels and sliders, the end display, the
 * respawn text, music, and the ways of leaving. Tests add a device, join a room, call LoadMap and
 * then drive the HUD directly or through room properties. The controller found by GM exists while
 * the map is loaded, so HUD is for use between LoadMap and the return to the lobby. Score changes
 * made offline are checked without a step, so they must be drawn by the time SetScore returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_manager.h"
#include "game/match/audio_manager.h"
#include "game/network/player_extensions.h"
#include "services/ads/ads_client.h"
#include "support/match_scene.h"
#include "support/match_world.h"

namespace brontel::testing {
namespace {

struct Hud : MatchWorlds {
  engine::World& Device(const std::string& name) { return AddDevice(name, AddMatchContent); }
  // Loading takes steps to finish, so this waits until the controller and its network view exist.
  // HUD dereferences that controller and must not be called earlier.
  void LoadMap(engine::World& w) {
    s.In(w, [&] { C(w).LoadLevel(kTestMapIndex); });
    ASSERT_TRUE(s.StepUntil([&] { return GM(w) != nullptr && GM(w)->networkView; }));
  }
  GameManager* GM(engine::World& w) { return GameManager::instance.In(w).get(); }
  UIGame& HUD(engine::World& w) { return *GM(w)->ui; }
  // Writes the score property directly, not through AddScore, so a test can jump to any result,
  // ties included.
  void SetScore(engine::World& w, int team0, int team1) {
    s.In(w, [&] {
      C(w).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{team0, team1}}});
    });
  }
  // Reads the trigger and clears it, so the next row starts fresh; asking twice after one change
  // gives false the second time.
  static bool Fired(const engine::Ref<engine::Text>& label) {
    auto* animator = label->GetComponent<engine::Animator>();
    const bool fired = animator->GetBool("Score");
    animator->ResetTrigger("Score");
    return fired;
  }
  std::string ActiveSceneName(engine::World& w) { return w.activeScene().name; }
};

// The left label shows the local team's score, and a label fires when its number grows. When the
// team flips to 1 at 4:2, the left goes from 4 to 2 without firing and the right goes from 2 to 4
// and fires.
TEST_F(Hud, ScoresAreDrawnFromTheLocalSide) {
  struct Row {
    int myTeam;
    int team0, team1;
    std::string left, right;
    bool leftFired, rightFired;
  };
  // Each row follows the previous one on the same labels.
  const std::vector<Row> rows = {
      {0, 3, 0, "3", "0", true, false}, {0, 4, 0, "4", "0", true, false}, {0, 4, 0, "4", "0", false, false},
      {0, 4, 2, "4", "2", false, true}, {1, 4, 2, "2", "4", false, true}, {1, 4, 3, "3", "4", true, false},
  };
  engine::World& w = Device("solo");
  JoinOffline(w);
  LoadMap(w);
  GameManager* gm = GM(w);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.myTeam) + " " + std::to_string(row.team0) + ":" +
                 std::to_string(row.team1));
    // The team is set before the score, because the redraw uses the local team to choose which
    // score goes left.
    s.In(w, [&] { PlayerExtensions::SetTeam(C(w).localPlayer(), row.myTeam); });
    SetScore(w, row.team0, row.team1);
    EXPECT_EQ(gm->leftScore->text, row.left);
    EXPECT_EQ(gm->rightScore->text, row.right);
    EXPECT_EQ(Fired(gm->leftScore), row.leftFired);
    EXPECT_EQ(Fired(gm->rightScore), row.rightFired);
    const int own = row.myTeam == 0 ? row.team0 : row.team1;
    const int other = row.myTeam == 0 ? row.team1 : row.team0;
    // The sliders show what the opposite side still lacks to twelve: with own 4 and other 2, the
    // left one stands at 10 and the right one at 8.
    EXPECT_FLOAT_EQ(gm->leftVsSlider->value(), static_cast<float>(12 - other));
    EXPECT_FLOAT_EQ(gm->rightVsSlider->value(), static_cast<float>(12 - own));
    // The HUD's own copy stays in team order, whichever side is local.
    EXPECT_EQ(HUD(w).gameScore, (std::array<int, 2>{row.team0, row.team1}));
  }
  // A change of another room property redraws from the room's score as it stands.
  gm->leftScore->text = "0";
  // The last row left "3" on the label. Overwriting it with "0" first makes the redraw visible,
  // since an unchanged "3" would prove nothing.
  s.In(w, [&] { C(w).currentRoom()->SetCustomProperties({{"teamcolors0", std::int32_t{1}}}); });
  EXPECT_EQ(gm->leftScore->text, "3");
  // Scores a peer wrote in another shape are ignored.
  s.In(w, [&] { C(w).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{99}}}); });
  EXPECT_EQ(gm->leftScore->text, "3");
}

// A win takes at least twelve points and more than the other side: 7:13 wins for team 1, while
// 11:7 falls short and a 12:12 tie loses.
TEST_F(Hud, EndDisplayIsDecidedByTheScoresTheHudLastSaw) {
  struct Row {
    int myTeam;
    int team0, team1;
    bool win;
  };
  const std::vector<Row> rows = {
      {0, 12, 7, true}, {1, 12, 7, false}, {1, 7, 13, true}, {0, 11, 7, false}, {0, 12, 12, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.myTeam) + " " + std::to_string(row.team0) + ":" +
                 std::to_string(row.team1));
    engine::World& w =
        Device("d" + std::to_string(row.team0) + std::to_string(row.team1) + std::to_string(row.myTeam));
    JoinOffline(w);
    LoadMap(w);
    GameManager* gm = GM(w);
    s.In(w, [&] {
      UserData::instance.In(w)->SFX(1);
      PlayerExtensions::SetTeam(C(w).localPlayer(), row.myTeam);
    });
    SetScore(w, row.team0, row.team1);
    s.In(w, [&] { HUD(w).ShowVictory2(1 - row.myTeam); });  // the argument does not decide
    EXPECT_EQ(gm->winWindow->activeSelf(), row.win);
    EXPECT_EQ(gm->winTank->activeSelf(), row.win);
    EXPECT_EQ(gm->loseWindow->activeSelf(), !row.win);
    EXPECT_EQ(gm->loseTank->activeSelf(), !row.win);
    engine::AudioSource& music = *AudioManager::instance.In(w)->musicSource;
    ASSERT_TRUE(music.clip);
    EXPECT_EQ(music.clip->name, row.win ? "winMusic" : "loseMusic");
    EXPECT_FALSE(music.loop);
    EXPECT_TRUE(music.isPlaying());
    const auto& played = gm->GetComponent<engine::AudioSource>()->history();
    // Calling back() on an empty history is undefined, so the test has to stop here if no sound
    // was played.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().clip, row.win ? "winSfx" : "loseSfx");
  }
}

TEST_F(Hud, EndDisplayBeforeAnyTwelveShowsTheLoseWindow) {
  engine::World& w = Device("solo");
  JoinOffline(w);
  LoadMap(w);
  // No score has been written, so the lose window appears even though the argument names the local
  // side's default team, 0.
  s.In(w, [&] { HUD(w).ShowVictory2(0); });
  EXPECT_TRUE(GM(w)->loseWindow->activeSelf());
  EXPECT_FALSE(GM(w)->winWindow->activeSelf());
}

TEST_F(Hud, RespawnTextRoundsTheSecondsLeftUp) {
  engine::World& w = Device("solo");
  JoinOffline(w);
  LoadMap(w);
  struct Row {
    float left;
    std::string text;
  };
  // Part seconds count as whole ones: 2.98 shows 3 and 0.01 still shows 1, while an exact 2.0
  // stays 2.
  for (const Row& row : std::vector<Row>{{3.0f, "Reviving... 3"},
                                         {2.98f, "Reviving... 3"},
                                         {2.0f, "Reviving... 2"},
                                         {0.01f, "Reviving... 1"}}) {
    HUD(w).SetSpawnDelay(row.left);
    EXPECT_EQ(HUD(w).spawnDelayText->text, row.text);
  }
  HUD(w).DisableDeath();
  EXPECT_EQ(HUD(w).spawnDelayText->text, "");
  EXPECT_EQ(HUD(w).deathText->text, "");
}

TEST_F(Hud, SwitchingTheHudOffStopsTheMatchMusic) {
  engine::World& w = Device("solo");
  JoinOffline(w);
  LoadMap(w);
  engine::AudioSource& music = *AudioManager::instance.In(w)->musicSource;
  s.In(w, [&] {
    music.clip = engine::AudioClip::Make("battle", 60.0f);
    music.loop = true;
    music.Play();
  });
  s.Step();
  ASSERT_TRUE(music.isPlaying());
  s.In(w, [&] { HUD(w).SetEnabled(false); });
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(Hud, LeavingOfflineWithoutAnAdvertGoesToTheLobbyAtOnce) {
  engine::World& w = Device("solo");
  JoinOffline(w);
  LoadMap(w);
  // Leaving has to reach the lobby even with bPause set.
  GM(w)->bPause = true;
  s.In(w, [&] { HUD(w).OnClickLeaveRoom(); });
  s.Step();                                   // the load happens at the end of the frame
  EXPECT_FALSE(GameManager::instance.In(w));  // the map is gone with its controller
  EXPECT_EQ(ActiveSceneName(w), "Lobby");
  EXPECT_FALSE(C(w).inRoom());
  EXPECT_TRUE(w.log().Contains("Quit"));
}

TEST_F(Hud, LeavingOfflineWithALoadedAdvertWaitsForItToClose) {
  engine::World& w = Device("solo");
  s.In(w, [&] {
    ads::AdsConfig config;
    config.initDelayMs = 0;
    config.loadDelayMs = 0;
    config.openDelayMs = 0;
    // The advert stays open for a short while, which leaves time to check that the lobby has not
    // been loaded yet.
    config.closeAfterMs = 30;
    w.Emplace<ads::AdsClient>(config);
  });
  JoinOffline(w);
  LoadMap(w);
  // The advert network answers on its own thread; step until its answers are in.
  auto stepUntil = [&](const std::function<bool()>& done) {
    // The sleep gives the other thread real time, which simulated steps alone don't provide. With
    // 2000 rounds of at least 2 ms, the wait gives up after four seconds or more.
    for (int i = 0; i < 2000 && !done(); ++i) {
      s.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(stepUntil([&] { return w.log().Contains("HandleOnAdLoaded"); }));
  ASSERT_TRUE(HUD(w).interstitial->IsLoaded());
  s.In(w, [&] { HUD(w).OnClickLeaveRoom(); });
  s.Step();
  EXPECT_TRUE(w.log().Contains("ShowInterstitial"));
  // One step after the click the advert is still open, so the lobby must wait; the next loop runs
  // until closing it brings the lobby up.
  EXPECT_NE(ActiveSceneName(w), "Lobby");
  ASSERT_TRUE(stepUntil([&] { return ActiveSceneName(w) == "Lobby"; }));
  EXPECT_TRUE(w.log().Contains("HandleOnAdClosed"));
}

// Online, the same button that leaves an offline match ends it as a loss for the one who pressed
// it: B keeps its room and map and sees the lose window.
TEST_F(Hud, LeavingOnlineIsAGiveUpAndStaysInTheMatch) {
  engine::World& a = Device("a");
  engine::World& b = Device("b");
  JoinOnline(a, b);
  LoadMap(a);
  LoadMap(b);
  s.Step(3);
  s.In(b, [&] { HUD(b).OnClickLeaveRoom(); });
  s.Step(3);
  EXPECT_NE(ActiveSceneName(b), "Lobby");
  EXPECT_TRUE(C(b).inRoom());
  // The give-up reached the other device, which shows its win window.
  EXPECT_TRUE(a.log().Contains("GiveUp"));
  EXPECT_TRUE(GM(a)->winWindow->activeSelf());
  EXPECT_TRUE(GM(b)->loseWindow->activeSelf());
}

TEST_F(Hud, RestartLeavesAndKeepsThePlayAgainObject) {
  engine::World& w = Device("solo");
  JoinOffline(w);
  LoadMap(w);
  s.In(w, [&] { HUD(w).Restart(); });
  s.Step(2);
  EXPECT_EQ(ActiveSceneName(w), "Lobby");
  EXPECT_FALSE(C(w).inRoom());
  EXPECT_FALSE(C(w).isConnected());
  // Find takes no world argument, so the device's world has to be made current first. The object
  // is looked up after the lobby has replaced the map, which shows that it survived the change.
  engine::World::Scope scope(w);
  EXPECT_NE(engine::GameObject::Find("RestartNow"), nullptr);
}

}  // namespace
}  // namespace brontel::testing
