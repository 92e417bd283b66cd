/*
 * Defines the level and costume methods with empty bodies; calling them changes nothing.
 */
#include "game/lobby/lobby_manager.h"

namespace brontel {

void LobbyManager::calculateLevel() {}
void LobbyManager::ShowLevelUp(int) {}
void LobbyManager::initLevelData() {}
void LobbyManager::OnClickLevelUpClose() {}
void LobbyManager::MakeCostume() {}
void LobbyManager::reassiagnCrown() {}

}  // namespace brontel
