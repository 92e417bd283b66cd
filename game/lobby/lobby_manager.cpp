/*
 * Gives the lobby's life-cycle, header, message and account methods bodies without effect, so a
 * caller such as the daily panel's close button can call them at any time.
 */
#include "game/lobby/lobby_manager.h"

namespace brontel {

void LobbyManager::OnCreated() {}
void LobbyManager::OnFirstFrame() {}
void LobbyManager::OnPhysicsStep() {}
void LobbyManager::OnDestroyed() {}

void LobbyManager::processUserData() {}
void LobbyManager::processCoinData() {}
void LobbyManager::ClickSfx() {}
void LobbyManager::ShowLoginPanel() {}
void LobbyManager::SetVideoRewarDiable() {}
void LobbyManager::OnClickLogOut() {}
void LobbyManager::processMsgOK() {}
void LobbyManager::processMsgCancel() {}
// The co_return is what makes this a coroutine; it finishes without waiting a frame.
engine::Routine<> LobbyManager::yesLogoutFunction() {
  co_return;
}
void LobbyManager::LogOut() {}
void LobbyManager::OnHideGame(bool) {}
void LobbyManager::InitItemAndWeaponData() {}
engine::Routine<> LobbyManager::coinTest() {
  co_return;
}
engine::Routine<> LobbyManager::getGeoIP() {
  co_return;
}
void LobbyManager::SaveItemAndWeaponDB() {}
void LobbyManager::PlayOnOwnSource(const engine::AudioClipPtr&) {}
// Answers false whatever language the profile holds, unlike KoreanShown.
bool LobbyManager::Korean() const {
  return false;
}

}  // namespace brontel
