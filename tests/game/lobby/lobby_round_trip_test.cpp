#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/lobby/game_over_controller.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "services/net/network_client.h"
#include "services/net/room.h"
#include "support/lobby_world.h"

namespace brontel::testing {
namespace {

using LobbyRoundTrip = LobbyWorld;

// A device starts an offline match from the lobby's single-player button, wins it and comes back: the
// lobby's header shows the gold and the career score the result window settled.
TEST_F(LobbyRoundTrip, TheHeaderShowsTheSettledMatchAfterTheReturn) {
  Prefs().SetInt("Coin", 100);
  Prefs().SetInt("Score", 1000);
  Prefs().SetString("PlayerName", "walker");
  LoadLobby();
  ASSERT_EQ(Lobby()->CoinText->text, "100");
  ASSERT_EQ(Lobby()->score->text, "1000");

  Lobby()->mainObj->Play();
  ASSERT_TRUE(StepUntil([] {
    GameManager* game = GameManager::instance.get().get();
    return game != nullptr && game->gameStart && game->localPlayer;
  }));
  net::NetworkClient& client = net::NetworkClient::Of(*world);
  ASSERT_TRUE(client.inRoom());
  // What the match's hits earned, the own side at the winning score, then the end of the match as the
  // lethal hit reports it.
  Profile()->GameCoin(250);
  Profile()->GameScore(3000);
  client.currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{12, 4}}});
  Step();
  GameManager::instance.get()->localPlayer->RpcGameOver2(1);
  ASSERT_TRUE(StepUntil([] { return GameOverController::SettledThisScene(); }));
  const int gold = Profile()->Coin();
  const int careerScore = Profile()->Score();
  ASSERT_EQ(gold, 350);
  ASSERT_EQ(careerScore, 4000);

  client.SetOfflineMode(false);
  world->scenes().Load(kLobbySceneName);
  ASSERT_TRUE(StepUntil([this] { return Lobby() != nullptr && Lobby()->isActiveAndEnabled(); }));
  Step(2);
  LobbyManager* lobby = Lobby();
  EXPECT_EQ(lobby->CoinText->text, std::to_string(gold));
  EXPECT_EQ(lobby->score->text, std::to_string(careerScore));
  EXPECT_EQ(lobby->LevelText->text, std::to_string(Profile()->Level()));
  EXPECT_EQ(lobby->name->text, "walker");
  EXPECT_EQ(Profile()->XPValue(), careerScore / 10);
}

}  // namespace
}  // namespace brontel::testing
