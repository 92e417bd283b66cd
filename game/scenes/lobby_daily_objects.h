#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class LobbyManager;
class DailyRewardController;
class RewardPanel;
class RewardPopup;

// The lobby's daily-bonus and reward objects, filled into the lobby's panels of those names (made under
// `parent` when the lobby has none), all hidden:
//   "DailyRewardPanel"  the daily grid (DailyRewardController): "Content" holding the cells, the inactive
//                       cell template "DailyRewardCell" (DailyReward: frame, item picture, amount, day
//                       label, a button) and the close button "CloseBt"
//   "DailyRewardPopup"  the daily result (RewardPopup): title, gem, gold and item pictures, amount, "OkBt"
//   "PopupPanel"        the lobby popup (RewardPanel) with its audio source: message, second line, amount,
//                       gem and gold icons, item picture, "OkBt", "CloseBt" and the gold-shop button
//                       "CoinShopBt"
// The lobby's fields of these panels are set, the panels' `lobbyManager` is `lobby`, and the profile gets
// its picture of each reward kind when it has none. The popup's `titleController` is left to the overlay.
struct LobbyDailyObjects {
  DailyRewardController* dailyGrid = nullptr;
  RewardPopup* rewardPopup = nullptr;
  RewardPanel* rewardPanel = nullptr;
};

LobbyDailyObjects BuildLobbyDailyObjects(engine::Transform* parent, LobbyManager& lobby);

}  // namespace brontel
