#include <string>

#include "engine/animation/animator.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/lobby/buton_anim_controller.h"
#include "game/lobby/daily_reward_controller.h"
#include "game/lobby/language.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/shop_controller.h"
#include "game/network/store_page.h"

namespace brontel {

namespace {

constexpr const char* kClickTrigger = "Click";

void Show(const engine::Ref<engine::GameObject>& panel) {
  if (panel) panel->SetActive(true);
}

void ShowThrough(const engine::Ref<engine::MenuAnimation>& animation) {
  if (animation) animation->Show();
}

template <class T>
T* ComponentOn(const engine::Ref<engine::GameObject>& object) {
  return object ? object->GetComponent<T>() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// Opens the page of the setting `key`; a missing address is logged and opens nothing.
void OpenPage(engine::World& w, const char* key) {
  const auto* config = w.Get<engine::Settings>();
  const std::string address = config != nullptr ? config->GetString(key) : std::string();
  if (address.empty()) {
    engine::Debug::LogWarning(std::string("LobbyManager: the setting ") + key + " is missing; no page opens");
    return;
  }
  w.device().OpenURL(address);
}

}  // namespace

void LobbyManager::PressButton(const engine::Ref<engine::GameObject>& button, int code, bool click) {
  if (click) ClickSfx();
  // A later press before the animation ends replaces the code: the first end event runs the later action.
  buttonType = code;
  if (!button) {
    engine::Debug::LogWarning("LobbyManager: a lobby button is not set");
    return;
  }
  if (auto* relay = button->GetComponent<ButonAnimController>())
    relay->lobby = engine::Ref<LobbyManager>(this);
  if (auto* animator = button->GetComponent<engine::Animator>()) animator->SetTrigger(kClickTrigger);
}

void LobbyManager::OnClickSettings() {
  PressButton(settingsBtObj, LobbyAction::Settings, true);
}

void LobbyManager::OnClickShare() {
  PressButton(shareBtObj, LobbyAction::Share, true);
}

void LobbyManager::OnClickReview() {
  PressButton(reviewBtObj, LobbyAction::Review, true);
}

void LobbyManager::OnClickVideoReward() {
  engine::Debug::Log("OnClickVideoReward");
  PressButton(videoRewardBtObj, LobbyAction::VideoReward, true);
}

void LobbyManager::OnClickShop() {
  ClickSfx();
  ShowThrough(storeAnimManager);
  PressButton(shopBtObj, LobbyAction::ItemShop, false);
}

void LobbyManager::OnClickRubbyShop() {
  PressButton(rubyAddBtObj, LobbyAction::GemShop, true);
}

void LobbyManager::OnClickCoinShop() {
  PressButton(coinAddObj, LobbyAction::GoldShop, false);
}

void LobbyManager::OnClickDailyReward() {
  PressButton(dailyBtObj, LobbyAction::DailyReward, true);
}

void LobbyManager::processButton() {
  RewardPanel* popup = ComponentOn<RewardPanel>(popupPanel);
  if (popup != nullptr) popup->type = buttonType;
  if (buttonType == LobbyAction::Settings) Show(settingsPanel);
  switch (buttonType) {
    case LobbyAction::Share:
      // Shown first: the popup's enable step lays it out for its type, then the texts go in.
      Show(popupPanel);
      if (popup != nullptr) {
        SetText(popup->desc, ByLanguage("페이스북에 공유하면 보상을 드립니다.",
                                        "You will be rewarded if you share on Facebook."));
        SetText(popup->itemValue, "100");
      }
      break;
    case LobbyAction::Review:
      Show(popupPanel);
      if (popup != nullptr) {
        SetText(popup->desc, ByLanguage("리뷰를 작성하면 보상을 드립니다.",
                                        "You will be rewarded if you write a review."));
        SetText(popup->itemValue, "10");
      }
      break;
    case LobbyAction::VideoReward:
      ShowRewardedAd();
      break;
    case LobbyAction::ItemShop:
      Show(storePanel);
      ShowThrough(storeAnimManager);
      if (auto* shop = ComponentOn<ShopController>(storePanel)) shop->OnClickItemShop();
      break;
    case LobbyAction::GemShop:
      Show(coinPanel);
      SetText(coinTitle, "Gems");
      ShowThrough(coinAnimManager);
      if (auto* shop = ComponentOn<ShopController>(coinPanel)) shop->OnClickRubyShop();
      break;
    case LobbyAction::GoldShop:
      Show(coinPanel);
      ShowThrough(coinAnimManager);
      SetText(coinTitle, "Gold");
      if (auto* shop = ComponentOn<ShopController>(coinPanel)) shop->OnClickCoinShop();
      break;
    case LobbyAction::DailyReward:
      Show(dailyRewardPanel);
      if (auto* daily = ComponentOn<DailyRewardController>(dailyRewardPanel)) daily->OnClickDailyReward();
      break;
    default:
      break;
  }
  buttonType = LobbyAction::None;
}

void LobbyManager::ShowRewardedAd() {
  engine::Debug::Log("ShowRewardedAd0");
}

void LobbyManager::OnClickTerms() {
  OpenPage(world(), KoreanShown() ? kTermsKoKey : kTermsEnKey);
}

void LobbyManager::OnClickPrivacy() {
  OpenPage(world(), KoreanShown() ? kPrivacyKoKey : kPrivacyEnKey);
}

void LobbyManager::OnClickRanking() {
  ClickSfx();
  Show(rankingPanel);
  ShowThrough(rankingAnimManager);
}

void LobbyManager::OnRankingClose() {
  ClickSfx();
  if (rankingAnimManager) rankingAnimManager->Hide();
}

void LobbyManager::OnClickShopClose() {
  ClickSfx();
  if (storeAnimManager) storeAnimManager->Hide();
  if (shopPanel) shopPanel->SetActive(false);
  MakeCostume();
}

void LobbyManager::OnClickSignup() {
  Show(signupPanel);
}

void LobbyManager::RateApp() {
  ClickSfx();
  OpenStorePage(world());
}

}  // namespace brontel
