#include "game/lobby/lobby_manager.h"

namespace brontel {

// The daily-bonus check of the lobby start; its behaviour comes with the daily bonus.
engine::Routine<> LobbyManager::ShowDailyBonus() {
  co_return;
}

}  // namespace brontel
