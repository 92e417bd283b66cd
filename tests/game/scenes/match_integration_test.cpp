// Two players play a match to its end through the in-process hub, on the game's own map scene and tank.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "game/lobby/game_over_controller.h"
#include "game/match/pool_manager.h"
#include "game/network/room_extensions.h"
#include "game/network/ui_game.h"
#include "game/scenes/templates.h"
#include "support/scene_devices.h"

namespace brontel::testing {
namespace {

class MatchIntegrationTest : public SceneDevices {
 protected:
  // The two players alone: their duel decides the match.
  MatchIntegrationTest() { withBots = false; }

  std::vector<std::int32_t> Score(engine::World& w) {
    std::vector<std::int32_t> score;
    s.In(w, [&] {
      if (auto value = RoomExtensions::GetScore(C(w).currentRoom())) score = *value;
    });
    return score;
  }
  static std::string Dump(engine::World& w) {
    std::string out;
    for (const std::string& line : w.log().Lines(engine::LogLevel::Error)) out += "  " + line + "\n";
    return out;
  }
};

TEST_F(MatchIntegrationTest, TwoPlayersPlayAMatchToItsEnd) {
  engine::World& a = AddDevice("alice", [](UserData& p) {
    p.Score(1000);
    p.Coin(50);
  });
  // Bob's tank dies at every hit, so twelve shells end the match.
  engine::World& b = AddDevice("bob", [](UserData& p) {
    p.HP(3);
    p.Score(500);
    p.Coin(20);
  });
  JoinOnline(a, b);

  // The master client loads the first map; the other follows through the scene synchronisation.
  s.In(a, [&] { C(a).LoadLevel(1); });
  ASSERT_TRUE(s.StepUntil([&] { return Tanks(a).size() == 2 && Tanks(b).size() == 2; }, 1000))
      << Dump(a) << Dump(b);
  EXPECT_EQ(a.activeScene().name, "Map1");
  EXPECT_EQ(b.activeScene().name, "Map1");
  s.Step(5);

  // Tanks at their team's first spawn point, teams by master client, the same on both devices.
  Player* alice = Tanks(a)[0];
  Player* bob = Tanks(b)[0];
  EXPECT_EQ(Team(a, alice), 0);
  EXPECT_EQ(Team(b, bob), 1);
  EXPECT_EQ(Team(a, Tanks(a)[1]), 1);
  EXPECT_EQ(Team(b, Tanks(b)[1]), 0);
  const engine::Vector3 spawn0 = Gm(a)->spawns[0]->position();
  const engine::Vector3 spawn4 = Gm(b)->spawns[4]->position();
  EXPECT_NEAR((alice->transform().position() - spawn0).magnitude(), 0.0f, 0.1f);
  EXPECT_NEAR((bob->transform().position() - spawn4).magnitude(), 0.0f, 0.1f);
  EXPECT_NEAR((Tanks(b)[1]->transform().position() - spawn0).magnitude(), 0.0f, 0.5f);

  // The start signal, as the bot spawner gives it once its bots exist: the master's call reaches both.
  s.In(a, [&] { Gm(a)->StartBotAndPlayer(); });
  ASSERT_TRUE(s.StepUntil([&] { return Gm(a)->gameStart && Gm(b)->gameStart; }));

  // Alice drives east along the open middle lane until bob is within a shell's reach.
  Stick(a, "Move", {1, 0});
  ASSERT_TRUE(s.StepUntil([&] { return alice->transform().position().x > spawn4.x - 18.0f; }, 600));
  Stick(a, "Move", {0, 0});
  s.Step(5);
  const float aliceX = alice->transform().position().x;
  EXPECT_NEAR(Tanks(b)[1]->transform().position().x, aliceX, 1.0f);  // bob's copy of alice followed

  // Meanwhile the versus intro ran on both devices and handed over to the play view.
  for (engine::World* w : {&a, &b}) {
    EXPECT_TRUE(Gm(*w)->gameoverPanel->activeSelf()) << w->name();
    EXPECT_TRUE(Gm(*w)->mainCamera->activeSelf()) << w->name();
    EXPECT_FALSE(Gm(*w)->multiPlayIntroPanel->activeSelf()) << w->name();
  }

  // Alice holds the fire stick towards bob until the match is decided.
  Stick(a, "Fire", {1, 0});
  bool sawCountdown = false;
  bool sawDeadOnBoth = false;
  ASSERT_TRUE(s.StepUntil(
      [&] {
        if (Gm(b)->ui && Gm(b)->ui->spawnDelayText && Gm(b)->ui->spawnDelayText->text == "Reviving... 3")
          sawCountdown = true;
        if (!bob->gameObject().activeSelf() && !Tanks(a)[1]->gameObject().activeSelf()) sawDeadOnBoth = true;
        const auto score = Score(a);
        return score.size() == 2 && score[0] >= 12;
      },
      6000))
      << Dump(a) << Dump(b);
  Stick(a, "Fire", {0, 0});
  // Dozens of shells flew on each device, all from a pool no larger than the shells alive at once
  // (1.5 s of flight at one shot per 0.15 s), on top of the eight preloaded.
  for (engine::World* w : {&a, &b}) {
    s.In(*w, [&] {
      Pool* shells = PoolManager::Find(w->templates().Prefab(kBulletTemplates[0]));
      ASSERT_NE(shells, nullptr);
      EXPECT_GE(shells->totalCount(), 8);
      EXPECT_LE(shells->totalCount(), 12) << w->name();
    });
  }
  EXPECT_TRUE(sawCountdown);
  EXPECT_TRUE(sawDeadOnBoth);
  EXPECT_EQ(Score(a), (std::vector<std::int32_t>{12, 0}));

  // One second after the game-over call: the win window on alice's device, the lose window on bob's.
  ASSERT_TRUE(
      s.StepUntil([&] { return Gm(a)->winWindow->activeSelf() && Gm(b)->loseWindow->activeSelf(); }, 200))
      << Dump(a) << Dump(b);
  s.Step(200);
  EXPECT_FALSE(Gm(a)->loseWindow->activeSelf());
  EXPECT_FALSE(Gm(b)->winWindow->activeSelf());
  EXPECT_EQ(Score(b), (std::vector<std::int32_t>{12, 0}));

  // Each device settled its own match once: alice's hits and kills went into her career, bob got nothing.
  UserData* aliceProfile = Profile(a);
  UserData* bobProfile = Profile(b);
  EXPECT_GT(aliceProfile->GameScore(), 0);
  EXPECT_GT(aliceProfile->GameCoin(), 0);
  EXPECT_EQ(aliceProfile->Score(), 1000 + aliceProfile->GameScore());
  EXPECT_EQ(aliceProfile->Coin(), 50 + aliceProfile->GameCoin());
  EXPECT_EQ(bobProfile->Score(), 500);
  EXPECT_EQ(bobProfile->Coin(), 20);
  EXPECT_EQ(a.log().Count("UserData.GetInstance().GameCoin:"), 1u);
  EXPECT_EQ(b.log().Count("UserData.GetInstance().GameCoin:"), 1u);
  EXPECT_EQ(aliceProfile->GameScore(), 12 * 100);  // every kill is worth 100 to the shooter
  // The scenes gave every component what it looks for: nothing was logged as an error on either device.
  EXPECT_TRUE(a.log().Lines(engine::LogLevel::Error).empty()) << Dump(a);
  EXPECT_TRUE(b.log().Lines(engine::LogLevel::Error).empty()) << Dump(b);
  auto* winResult = Gm(a)->winWindow->GetComponent<GameOverController>();
  EXPECT_EQ(winResult->score->text, std::to_string(aliceProfile->GameScore()));

  // Leaving the result screen takes each player back to the lobby.
  for (engine::World* w : {&a, &b}) s.In(*w, [&] { Gm(*w)->ui->Leave(); });
  ASSERT_TRUE(
      s.StepUntil([&] { return a.activeScene().name == "Lobby" && b.activeScene().name == "Lobby"; }));
  EXPECT_EQ(Gm(a), nullptr);
  EXPECT_EQ(aliceProfile->Score(), 1000 + 12 * 100);
}

TEST_F(MatchIntegrationTest, AGiveUpEndsTheMatchWithOneSettlementOnEachDevice) {
  engine::World& a = AddDevice("alice", [](UserData& p) { p.Item2(2); });
  engine::World& b = AddDevice("bob", [](UserData& p) { p.Item2(2); });
  JoinOnline(a, b);
  s.In(a, [&] { C(a).LoadLevel(3); });
  ASSERT_TRUE(s.StepUntil([&] { return Tanks(a).size() == 2 && Tanks(b).size() == 2; }, 1000));
  EXPECT_EQ(b.activeScene().buildIndex, 3);
  s.Step(5);

  // Bob presses the HUD's leave: online that is a give-up.
  s.In(b, [&] { Gm(b)->ui->OnClickLeaveRoom(); });
  ASSERT_TRUE(s.StepUntil([&] { return Gm(a)->winWindow->activeSelf() && Gm(b)->loseWindow->activeSelf(); }))
      << Dump(a) << Dump(b);
  s.Step(100);
  EXPECT_TRUE(Gm(a)->gameOver && Gm(b)->gameOver);
  EXPECT_FALSE(Gm(a)->loseWindow->activeSelf());
  EXPECT_FALSE(Gm(b)->winWindow->activeSelf());
  for (engine::World* w : {&a, &b}) {
    EXPECT_EQ(w->log().Count("UserData.GetInstance().GameCoin:"), 1u) << w->name();
    // The give-up and the settlement each use one of every held item.
    EXPECT_EQ(Profile(*w)->Item2(), 0) << w->name();
  }
}

}  // namespace
}  // namespace brontel::testing
