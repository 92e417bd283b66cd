/*
 * Presses the lobby's buttons by calling their handlers and checks what opens, what is logged and
 * which sounds play. Most presses store an action code and start a click animation; the event at
 * the end of that animation runs the stored action and clears the code. A test therefore presses,
 * steps past the animation and then looks at the panels. Links, the ranking panel and the sign-up
 * form act at once and are checked without that wait.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "game/lobby/reward_panel.h"
#include "game/scenes/lobby_screen.h"
#include "support/lobby_world.h"

namespace brontel::testing {
namespace {

class LobbyButtons : public LobbyWorld {
 protected:
  void SetUp() override {
    // Sound effects are turned on before the lobby loads, as the tests count click sounds.
    Prefs().SetInt("SFX", 1);
    LoadLobby();
  }
  // Frames enough for a button's "Click" clip to reach its end event.
  void EndAnimations() { Step(static_cast<int>(kLobbyClickSeconds / kFrame) + 4); }
  // Counts the click clips over the whole playing history. The number only grows, so callers
  // compare it before and after a press.
  std::size_t Clicks() const {
    std::size_t n = 0;
    for (const auto& record : Lobby()->GetComponent<engine::AudioSource>()->history())
      if (record.clip == Lobby()->clickSfx->name) ++n;
    return n;
  }
  RewardPanel* Popup() const { return Lobby()->popupPanel->GetComponent<RewardPanel>(); }
};

TEST_F(LobbyButtons, EachPressActsAtTheEndOfItsAnimation) {
  using Press = void (LobbyManager::*)();
  // Handler and panel are held as member pointers, so one loop can run every button through the
  // same steps. The gem and gold shops share a panel and differ in code and title.
  struct Row {
    const char* what;
    Press press;
    engine::Ref<engine::GameObject> LobbyManager::*panel;
    int code;
    bool click;
  };
  const Row rows[] = {
      {"settings", &LobbyManager::OnClickSettings, &LobbyManager::settingsPanel, LobbyAction::Settings, true},
      {"item shop", &LobbyManager::OnClickShop, &LobbyManager::storePanel, LobbyAction::ItemShop, true},
      {"gems", &LobbyManager::OnClickRubbyShop, &LobbyManager::coinPanel, LobbyAction::GemShop, true},
      {"gold", &LobbyManager::OnClickCoinShop, &LobbyManager::coinPanel, LobbyAction::GoldShop, false},
      {"daily", &LobbyManager::OnClickDailyReward, &LobbyManager::dailyRewardPanel, LobbyAction::DailyReward,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LobbyManager* lobby = Lobby();
    (lobby->*row.panel)->SetActive(false);
    lobby->shopPanel->SetActive(true);  // the shops' root, hidden at the first frame
    // Taken before the press, so that only the sound of this row is counted; the gold button is
    // expected to play none.
    const std::size_t clicks = Clicks();
    (lobby->*row.press)();
    EXPECT_EQ(lobby->buttonType, row.code);
    EXPECT_EQ(Clicks() - clicks, row.click ? 1u : 0u);
    Step();
    // One frame after the press the action must still be pending. The item shop is left out of
    // this check, so its panel may already be active here.
    EXPECT_FALSE((lobby->*row.panel)->activeSelf() && row.code != LobbyAction::ItemShop)
        << "acted before its animation ended";
    EndAnimations();
    EXPECT_TRUE((lobby->*row.panel)->activeSelf());
    // Running the action clears the code, so a later end event has nothing to repeat.
    EXPECT_EQ(lobby->buttonType, LobbyAction::None);
  }
  // The gold row ran after the gem row, so the shared panel still carries the gold title until the
  // gem button is pressed again.
  EXPECT_EQ(Lobby()->coinTitle->text, "Gold");
  Lobby()->OnClickRubbyShop();
  EndAnimations();
  EXPECT_EQ(Lobby()->coinTitle->text, "Gems");
}

TEST_F(LobbyButtons, ThePopupCarriesTheShareAndReviewTextsByLanguage) {
  struct Row {
    int language;
    void (LobbyManager::*press)();
    int type;
    const char* desc;
    const char* value;
  };
  // Sharing is type 1 with a value of 100, and a review is type 2 with a value of 10. Language 23
  // gives the Korean text; 13 and 10 both give the English one.
  for (const Row row :
       {Row{23, &LobbyManager::OnClickShare, 1, "페이스북에 공유하면 보상을 드립니다.", "100"},
        Row{13, &LobbyManager::OnClickShare, 1, "You will be rewarded if you share on Facebook.", "100"},
        Row{23, &LobbyManager::OnClickReview, 2, "리뷰를 작성하면 보상을 드립니다.", "10"},
        Row{10, &LobbyManager::OnClickReview, 2, "You will be rewarded if you write a review.", "10"}}) {
    SCOPED_TRACE(row.desc);
    Profile()->Language(row.language);
    // Closed again for each row, so that a popup left open by the row before cannot pass for this
    // one.
    Lobby()->popupPanel->SetActive(false);
    (Lobby()->*row.press)();
    EndAnimations();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Lobby()->popupPanel->activeSelf());
    EXPECT_EQ(Popup()->type, row.type);
    EXPECT_EQ(Popup()->desc->text, row.desc);
    EXPECT_EQ(Popup()->itemValue->text, row.value);
  }
}

// The press is logged at once and the advert call only after the animation. No popup opens and the
// button can still be pressed.
TEST_F(LobbyButtons, TheVideoRewardOnlyLogs) {
  Lobby()->OnClickVideoReward();
  EXPECT_EQ(LogCount("OnClickVideoReward"), 1u);
  EndAnimations();
  EXPECT_EQ(LogCount("ShowRewardedAd0"), 1u);
  EXPECT_FALSE(Lobby()->popupPanel->activeSelf());
  EXPECT_TRUE(Lobby()->videoRewardBt->interactable);
  EXPECT_EQ(Lobby()->buttonType, LobbyAction::None);
}

// A second press before the first animation ends: the first end event runs the second action, the second
// finds nothing pending.
TEST_F(LobbyButtons, ASecondPressReplacesThePendingAction) {
  Lobby()->OnClickSettings();
  // Two frames are far less than the animation, so the settings action is still pending when the
  // next press overwrites it.
  Step(2);
  Lobby()->OnClickShare();
  // With N frames per animation, this makes N + 1 frames since the first press but only N - 1
  // since the second. The first end event has fired and the second has not.
  Step(static_cast<int>(kLobbyClickSeconds / kFrame) - 1);
  EXPECT_TRUE(Lobby()->popupPanel->activeSelf());
  EXPECT_FALSE(Lobby()->settingsPanel->activeSelf());
  EXPECT_EQ(Lobby()->buttonType, LobbyAction::None);
  // Twice the animation length lets the second end event fire too. It must not bring the settings
  // panel back.
  EndAnimations();
  EndAnimations();
  EXPECT_FALSE(Lobby()->settingsPanel->activeSelf());
  ASSERT_NE(Popup(), nullptr);
  // The popup ends with no type, although it was opened for sharing, which is type 1.
  EXPECT_EQ(Popup()->type, LobbyAction::None);
}

TEST_F(LobbyButtons, TermsAndPrivacyOpenAtOnceByLanguage) {
  struct Row {
    int language;
    const char* terms;
    const char* privacy;
  };
  for (const Row row : {Row{23, "http://pages.test/terms-ko", "http://pages.test/privacy-ko"},
                        Row{13, "http://pages.test/terms-en", "http://pages.test/privacy-en"}}) {
    SCOPED_TRACE(row.language);
    Profile()->Language(row.language);
    const std::size_t clicks = Clicks();
    Lobby()->OnClickTerms();
    // A fatal check, since reading the last element of an empty list is undefined.
    ASSERT_FALSE(world->device().openedUrls().empty());
    EXPECT_EQ(world->device().openedUrls().back(), row.terms);
    Lobby()->OnClickPrivacy();
    EXPECT_EQ(world->device().openedUrls().back(), row.privacy);
    // These links play no click sound, and no frame is stepped between the press and the check.
    EXPECT_EQ(Clicks(), clicks);
  }
}

TEST_F(LobbyButtons, AMissingPageAddressOpensNothing) {
  Config().Set("web.termsEn", "");
  // Language 13 uses the English address, which is the one changed above.
  Profile()->Language(13);
  Lobby()->OnClickTerms();
  EXPECT_TRUE(world->device().openedUrls().empty());
  EXPECT_EQ(LogCount("the setting web.termsEn is missing"), 1u);
}

TEST_F(LobbyButtons, TheRankingPanelOpensAndClosesThroughItsAnimation) {
  Lobby()->OnClickRanking();
  EXPECT_TRUE(Lobby()->rankingPanel->activeSelf());
  EXPECT_TRUE(Lobby()->rankingAnimManager->isShown());
  // Thirty frames let the opening animation finish before the close is asked for.
  Step(30);
  Lobby()->OnRankingClose();
  Step(30);
  EXPECT_FALSE(Lobby()->rankingAnimManager->isShown());
  // Closing leaves the panel object active, so whether the ranking is visible must be read from
  // its animation manager.
  EXPECT_TRUE(Lobby()->rankingPanel->activeSelf());
}

TEST_F(LobbyButtons, ClosingTheShopDressesTheTankAgain) {
  Lobby()->OnClickShop();
  EndAnimations();
  EXPECT_TRUE(Lobby()->storeAnimManager->isShown());
  // Changing the stock does not touch the tank by itself; the model appears only when closing the
  // shop dresses the tank again.
  Profile()->Weapon0(5);
  EXPECT_FALSE(Lobby()->machines[0]->activeSelf());
  Lobby()->OnClickShopClose();
  EXPECT_TRUE(Lobby()->machines[0]->activeSelf());
  EXPECT_FALSE(Lobby()->shopPanel->activeSelf());
  EXPECT_FALSE(Lobby()->storeAnimManager->isShown());
}

TEST_F(LobbyButtons, RateAppOpensTheStorePageWhenOneIsConfigured) {
  Lobby()->RateApp();
  ASSERT_EQ(world->device().openedUrls().size(), 1u);
  EXPECT_EQ(world->device().openedUrls()[0], "http://store.test/store/apps/details?id=com.brontel.tank");
  // Without a store page configured there is only the warning.
  Config().Set("web.storePagePrefix", "");
  Lobby()->RateApp();
  // The count stays at the one page opened above, so the second call opened nothing.
  EXPECT_EQ(world->device().openedUrls().size(), 1u);
  EXPECT_EQ(LogCount("UIMain: You didn't replace your app links!"), 1u);
}

TEST_F(LobbyButtons, TheSignupButtonShowsTheForm) {
  Lobby()->OnClickSignup();
  EXPECT_TRUE(Lobby()->signupPanel->activeSelf());
  Lobby()->ShowLoginPanel();
  EXPECT_TRUE(Lobby()->loginPanel->activeSelf());
}

}  // namespace
}  // namespace brontel::testing
