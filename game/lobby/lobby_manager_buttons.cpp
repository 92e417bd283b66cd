/*
 * Defines the lobby's button handlers with empty bodies: a press stores no action in buttonType,
 * opens no panel and starts no advert. They touch no shared state, so the order of calls does not
 * matter.
 */
#include "game/lobby/lobby_manager.h"

namespace brontel {

void LobbyManager::PressButton(const engine::Ref<engine::GameObject>&, int, bool) {}
void LobbyManager::OnClickSettings() {}
void LobbyManager::OnClickShare() {}
void LobbyManager::OnClickReview() {}
void LobbyManager::OnClickVideoReward() {}
void LobbyManager::OnClickShop() {}
void LobbyManager::OnClickRubbyShop() {}
void LobbyManager::OnClickCoinShop() {}
void LobbyManager::OnClickDailyReward() {}
void LobbyManager::processButton() {}
void LobbyManager::ShowRewardedAd() {}
void LobbyManager::OnClickTerms() {}
void LobbyManager::OnClickPrivacy() {}
void LobbyManager::OnClickRanking() {}
void LobbyManager::OnRankingClose() {}
void LobbyManager::OnClickShopClose() {}
void LobbyManager::OnClickSignup() {}
void LobbyManager::RateApp() {}

}  // namespace brontel
