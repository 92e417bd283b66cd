// The daily-bonus, reward, shop and settings objects in the lobby scene, with every reference their
// components use, reached through the lobby's buttons.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/menu_animation.h"
#include "game/lobby/daily_reward_controller.h"
#include "game/lobby/info_view.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/reward_popup.h"
#include "game/lobby/setting_panel.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_item.h"
#include "game/lobby/title_controller.h"
#include "game/profile/user_data.h"
#include "game/scenes/scene_registry.h"
#include "support/scene_devices.h"

namespace brontel::testing {
namespace {

using LobbyEconomyObjectsTest = SceneDevices;

// Gives null both for an unset panel reference and for a panel without the component, so one
// ASSERT_NE on the result covers both cases.
template <class T>
T* On(const engine::Ref<engine::GameObject>& panel) {
  return panel ? panel->GetComponent<T>() : nullptr;
}

// Covers the references that the item shop and the coin shop have in common, since both panels
// carry a ShopController. What only one of them uses is checked in the test itself.
void ExpectShopReferences(const ShopController& shop, LobbyManager* lobby) {
  EXPECT_TRUE(shop.shopContent);
  EXPECT_TRUE(shop.msgPanel && shop.msgDesc);
  EXPECT_TRUE(shop.buyMsgPanel && shop.buyMsgDesc && shop.buyMsgStoreBtLabel && shop.buyMsgOk);
  EXPECT_EQ(shop.lobbyManager.get(), lobby);
  EXPECT_FALSE(shop.msgPanel->activeSelf());
  EXPECT_FALSE(shop.buyMsgPanel->activeSelf());
}

TEST_F(LobbyEconomyObjectsTest, TheLobbyHoldsTheEconomyPanelsWithEveryReference) {
  engine::World& w = AddDevice("solo");
  s.In(w, [&] { w.scenes().Load(kLobbySceneName); });
  s.Step(2);
  // A failed ASSERT returns from this lambda only. As the lambda holds all the remaining checks,
  // that still ends the test before a null pointer is used.
  s.In(w, [&] {
    LobbyManager* lobby = Find<LobbyManager>(w);
    ASSERT_NE(lobby, nullptr);
    const UserData* profile = UserData::instance.get().get();
    ASSERT_NE(profile, nullptr);
    // The profile and the daily grid each hold a list of 11 item sprites, so a change to one
    // length has to be made to the other as well.
    ASSERT_EQ(profile->itemImgs.size(), 11u);
    for (const engine::Sprite* sprite : profile->itemImgs) EXPECT_NE(sprite, nullptr);

    DailyRewardController* grid = On<DailyRewardController>(lobby->dailyRewardPanel);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->content && grid->itemPrefab && grid->grayMaterial && grid->clickSfx);
    EXPECT_EQ(grid->itemImgs.size(), 11u);
    // The cell is a template kept in the scene itself, so it has to stay inactive or it would show
    // up as a cell of its own.
    EXPECT_FALSE(grid->itemPrefab->activeSelf());
    const DailyReward* cell = grid->itemPrefab->GetComponent<DailyReward>();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->frameImg && cell->item && cell->value && cell->day);
    EXPECT_EQ(grid->lobbyManager.get(), lobby);

    RewardPopup* popup = On<RewardPopup>(lobby->dailyRewardPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->title && popup->item && popup->coinImg && popup->rubyImg && popup->value);
    EXPECT_EQ(popup->lobbyManager.get(), lobby);

    RewardPanel* panel = On<RewardPanel>(lobby->popupPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->okButton && panel->closeButton && panel->desc && panel->desc2 && panel->itemValue);
    EXPECT_TRUE(panel->diamond && panel->gold && panel->item && panel->clickSfx);
    EXPECT_NE(panel->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(panel->lobbyManager.get(), lobby);
    EXPECT_EQ(panel->titleController.get(), Find<TitleController>(w));
    // The comparison above would also hold if the scene had no TitleController, with null on both
    // sides. This line rules that out.
    EXPECT_NE(panel->titleController.get(), nullptr);

    ShopController* itemShop = On<ShopController>(lobby->storePanel);
    ShopController* coinShop = On<ShopController>(lobby->coinPanel);
    ASSERT_NE(itemShop, nullptr);
    ASSERT_NE(coinShop, nullptr);
    ExpectShopReferences(*itemShop, lobby);
    ExpectShopReferences(*coinShop, lobby);
    // From here the two shops differ: the item shop needs its content areas, tab buttons and
    // indicator, the coin shop its pack template and title.
    EXPECT_TRUE(itemShop->waeponContent && itemShop->topContent && itemShop->item);
    EXPECT_TRUE(itemShop->itemShopBt && itemShop->weaponShopBt && itemShop->coinShopBt);
    EXPECT_TRUE(itemShop->itemBtText && itemShop->weaponBtText && itemShop->coinBtText &&
                itemShop->indicatorImg);
    EXPECT_EQ(itemShop->itemThumbs.size(), 4u);
    EXPECT_EQ(itemShop->weaponThumbs.size(), 6u);
    // Compared by address: the item shop has to point at the very object that carries the coin
    // shop, which is also the lobby's own coinPanel, and not at a second panel of the same kind.
    EXPECT_EQ(itemShop->coinPanel.get(), &coinShop->gameObject());
    // The EXPECT on item above records a failure but goes on, so this ASSERT is what protects the
    // dereference on the next line.
    ASSERT_TRUE(itemShop->item);
    const ShopItem* entry = itemShop->item->GetComponent<ShopItem>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->back && entry->thumb && entry->coinImage && entry->rubyImage && entry->title &&
                entry->desc && entry->coinValue && entry->rubyValue);
    EXPECT_TRUE(coinShop->itemCoin && coinShop->title);
    EXPECT_EQ(coinShop->coinThumbs.size(), 4u);
    ASSERT_TRUE(coinShop->itemCoin);
    const CoinItem* pack = coinShop->itemCoin->GetComponent<CoinItem>();
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->thumb && pack->rubyThumb && pack->num && pack->money && pack->rubyNum);
    EXPECT_NE(coinShop->GetComponent<CoinController>(), nullptr);
    EXPECT_NE(coinShop->itemCoin->GetComponent<CoinItemPrefab>(), nullptr);

    SettingPanel* settings = On<SettingPanel>(lobby->settingsPanel);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->korLang && settings->engLang && settings->backSoundOn && settings->backSoundOff &&
                settings->sfxSoundOn && settings->sfxSoundOff && settings->joystickLock &&
                settings->joystickUnlock);
    EXPECT_TRUE(settings->korEnable && settings->korDisable && settings->engEnable && settings->engDisable &&
                settings->onEnable && settings->onDisable && settings->offEnable && settings->offDisable);
    EXPECT_TRUE(settings->termsLabel && settings->privacyLabel && settings->loginLabel);
    // The settings and the lobby have to share one login panel, otherwise opening it from one
    // place and closing it from the other would act on different objects.
    EXPECT_EQ(settings->loginPanel.get(), lobby->loginPanel.get());
    EXPECT_EQ(settings->lobbyManager.get(), lobby);
    EXPECT_TRUE(lobby->settingAnimManager);

    const TitleController* title = Find<TitleController>(w);
    ASSERT_NE(title, nullptr);
    const InfoView* page = On<InfoView>(title->infoPanel);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->title && page->content2 && page->clickSfx);
    EXPECT_NE(page->GetComponent<engine::AudioSource>(), nullptr);

    // Each of these six references was proved set by the ASSERT on its component above, so it can
    // be dereferenced here. The names go into the failure message because one line checks them
    // all.
    for (const auto& hidden : {lobby->dailyRewardPanel, lobby->dailyRewardPopup, lobby->popupPanel,
                               lobby->storePanel, lobby->coinPanel, lobby->settingsPanel}) {
      EXPECT_FALSE(hidden->activeSelf()) << hidden->name;
    }
  });
}

// The lobby's buttons open the grid, the item shop and the settings, and their panels show.
TEST_F(LobbyEconomyObjectsTest, TheLobbyButtonsOpenTheEconomyPanels) {
  engine::World& w = AddDevice("solo");
  s.In(w, [&] { w.scenes().Load(kLobbySceneName); });
  s.Step(2);
  // Kept outside the lambda because the presses below use it between steps. Its null check stands
  // in the test body, where a failed ASSERT ends the whole test.
  LobbyManager* lobby = nullptr;
  s.In(w, [&] { lobby = Find<LobbyManager>(w); });
  ASSERT_NE(lobby, nullptr);
  // Clicks a button as the player would and then runs 30 steps, so that whatever the click starts
  // has time to show. The ASSERT leaves only the inner lambda, so after a refused click the steps
  // still run and the panel check that follows fails too.
  const auto press = [&](const engine::Ref<engine::GameObject>& button) {
    s.In(w, [&] { ASSERT_TRUE(button->GetComponent<engine::Button>()->Click()); });
    s.Step(30);
  };
  press(lobby->dailyBtObj);
  ASSERT_TRUE(lobby->dailyRewardPanel->activeInHierarchy());
  // An exact count also catches a grid that is filled twice, which would give 30 children, or a
  // template left among the cells.
  EXPECT_EQ(On<DailyRewardController>(lobby->dailyRewardPanel)->content->transform().childCount(), 15u);

  press(lobby->shopBtObj);
  ASSERT_TRUE(lobby->storePanel->activeInHierarchy());
  // Six entries, one for each of the six weapon thumbs that the other test counts in the same
  // shop.
  EXPECT_EQ(On<ShopController>(lobby->storePanel)->waeponContent->transform().childCount(), 6u);

  // The store panel is not closed first, so the coin button is pressed with the shop still open
  // behind it. Its four packs match the four coin thumbs.
  press(lobby->coinAddObj);
  ASSERT_TRUE(lobby->coinPanel->activeInHierarchy());
  EXPECT_EQ(On<ShopController>(lobby->coinPanel)->shopContent->transform().childCount(), 4u);

  press(lobby->settingsBtObj);
  EXPECT_TRUE(lobby->settingsPanel->activeInHierarchy());
}

}  // namespace
}  // namespace brontel::testing
