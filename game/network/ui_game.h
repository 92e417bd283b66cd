#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "services/net/network_behaviour.h"

namespace ads {
class Interstitial;
}

namespace brontel {

// The in-match HUD: both team scores from the room property "score", the respawn countdown, the win or lose
// window at the end, and the leave buttons (offline after an interstitial advert, online as a give-up).
class UIGame : public net::NetworkCallbacks {
 public:
  static constexpr const char* kLobbyScene = "Lobby";
  static constexpr const char* kDefaultAdUnit = "brontel-interstitial-leave";

  UIGame();

  engine::Ref<engine::Text> deathText;
  engine::Ref<engine::Text> spawnDelayText;
  engine::Ref<engine::GameObject> gameOverMenu;
  std::array<int, 2> gameScore{0, 0};  // the last team scores this HUD has seen
  std::shared_ptr<ads::Interstitial> interstitial;

  void OnFirstFrame() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void OnRoomPropertiesUpdate(const net::Table& changedProps) override;

  void OnTeamScoreChanged(const std::vector<std::int32_t>* score, int myTeam);
  void SetSpawnDelay(float time);
  void DisableDeath();
  // The end display: win or lose by the scores this HUD last saw; shown at most once per match.
  void ShowVictory2(int isWin);
  void OnClickLeaveRoom();
  void Disconnect();
  void Restart();
  void ShowInterstitial();
  void Leave();
  void Quit();
  void RequestInterstitial();
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& reason);
  void HandleOnAdOpened();
  void HandleOnAdClosed();

  bool victoryShown() const { return victoryShown_; }

 private:
  bool victoryShown_ = false;
  bool leaving_ = false;
  // Lets advert events that arrive on another thread after this HUD is gone do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace brontel
