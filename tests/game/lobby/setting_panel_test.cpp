/*
 * Checks the settings panel and the legal page through the preferences, sprites, labels and music
 * volume they change. Both read the stored settings when their object is activated, so tests store
 * a language first, then activate, and close and reopen to see values read back. Button clicks
 * take effect at once and are written to the preferences. The log-out test also follows the
 * effects beyond the panel: the account session, the ranking records, the player's name and the
 * lobby's message box.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/lobby/info_view.h"
#include "game/lobby/setting_panel.h"
#include "game/match/audio_manager.h"
#include "game/profile/data_store_coroutine.h"
#include "game/profile/ranking_handler.h"
#include "support/economy_world.h"

namespace brontel::testing {
namespace {

// Adds to the lobby fixture the objects the settings reach: the music source, the ranking handlers
// and a legal page.
class SettingsTest : public LobbyEconomyTest {
 protected:
  SettingsTest() {
    engine::GameObject* audioObject = engine::GameObject::Create("AudioManager");
    auto* audio = audioObject->AddComponent<AudioManager>();
    music = audioObject->AddComponent<engine::AudioSource>();
    // The audio manager and the tests share this source, so a volume set through the panel can be
    // read from music.
    audio->musicSource = music;
    engine::GameObject* ranking = engine::GameObject::Create("RankingHandler");
    ranking->AddComponent<DataStoreCoroutine>();
    ranking->AddComponent<RankingHandler>();
    engine::GameObject* pageObject = engine::GameObject::Create("InfoPanel", &root->transform());
    // Kept inactive, so that a test can choose type and language before the activation that fills
    // the page.
    pageObject->SetActive(false);
    page = pageObject->AddComponent<InfoView>();
    FillLegalPage(*page);
  }

  SettingPanel& panel() { return *settingsObjects.settings; }
  void Open() { panel().gameObject().SetActive(true); }
  void Close() { panel().gameObject().SetActive(false); }
  static engine::Color LabelColor(const engine::Ref<engine::Button>& button) {
    return button->GetComponentInChildren<engine::Text>(true)->color;
  }

  engine::AudioSource* music = nullptr;
  InfoView* page = nullptr;
};

// The legal page's title and document follow the stored language: Korean for 23, English for the rest.
TEST_F(SettingsTest, TheLegalPageShowsTheDocumentOfItsTypeInTheStoredLanguage) {
  struct Row {
    int language;
    int type;
    const char* title;
    const char* opening;
  };
  const Row rows[] = {
      {23, InfoView::kTerms, "서비스 이용약관", "Brontel 서비스 이용약관"},
      {23, InfoView::kPrivacy, "개인정보 처리방침", "Brontel 개인정보 처리방침"},
      {10, InfoView::kTerms, "Terms Of Service", "Brontel Terms of Service"},
      {13, InfoView::kPrivacy, "Privacy Policy", "Brontel Privacy Policy"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    profile->Language(row.language);
    page->type = row.type;
    page->gameObject().SetActive(true);
    EXPECT_EQ(page->title->text, row.title);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(page->content2->text.rfind(row.opening, 0), 0u);
    // The opening alone would pass the line above; the length shows that a whole document follows.
    EXPECT_GT(page->content2->text.size(), 800u);
    // Closing deactivates the page, so the next row's activation fills it afresh.
    page->OnClickClose();
    EXPECT_FALSE(page->gameObject().activeSelf());
  }
  // Another type changes nothing.
  page->type = 5;
  // A marker text: if the unknown type wrote any title, the marker would be lost.
  page->title->text = "kept";
  page->gameObject().SetActive(true);
  EXPECT_EQ(page->title->text, "kept");
}

TEST_F(SettingsTest, TheLanguagePairFollowsTheStoredLanguage) {
  // With 10 neither button gets a sprite and the value is not replaced; the pair changes only for
  // an explicit choice such as 23 or 13.
  profile->Language(10);
  Open();
  // A device default of 10 leaves the pair as the scene shows it.
  EXPECT_EQ(panel().korLang->GetComponent<engine::Image>()->sprite, nullptr);
  EXPECT_EQ(panel().engLang->GetComponent<engine::Image>()->sprite, nullptr);
  EXPECT_EQ(profile->Language(), 10);
  Close();

  profile->Language(23);
  Open();
  EXPECT_EQ(panel().korLang->GetComponent<engine::Image>()->sprite, panel().korEnable);
  EXPECT_EQ(panel().engLang->GetComponent<engine::Image>()->sprite, panel().engDisable);
  EXPECT_EQ(LabelColor(panel().korLang), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(LabelColor(panel().engLang), engine::Color(0, 0, 0, 1));
  EXPECT_EQ(panel().termsLabel->text, "이용약관");
  EXPECT_EQ(panel().privacyLabel->text, "개인정보 처리방침");

  // The English button stores 13, not the device default 10, and the labels change without
  // reopening the panel.
  ASSERT_TRUE(panel().engLang->Click());
  EXPECT_EQ(prefs().GetInt("Language"), 13);
  EXPECT_EQ(panel().termsLabel->text, "Terms of Service");
  EXPECT_EQ(panel().engLang->GetComponent<engine::Image>()->sprite, panel().engEnable);
}

TEST_F(SettingsTest, MusicOffSilencesTheMusicAtOnceAndOnRestoresIt) {
  Open();
  // The -1 defaults below separate a stored 0, meaning off, from a setting never saved.
  ASSERT_TRUE(panel().backSoundOff->Click());
  EXPECT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(prefs().GetInt("Background", -1), 0);
  EXPECT_EQ(panel().backSoundOff->GetComponent<engine::Image>()->sprite, panel().offEnable);
  EXPECT_EQ(panel().backSoundOn->GetComponent<engine::Image>()->sprite, panel().onDisable);
  Close();
  // Reopening applies the stored 0 and must not bring the music back to full volume.
  Open();  // read back from the profile
  EXPECT_EQ(music->volume(), 0.0f);
  ASSERT_TRUE(panel().backSoundOn->Click());
  EXPECT_EQ(music->volume(), 1.0f);
  EXPECT_EQ(prefs().GetInt("Background", -1), 1);

  ASSERT_TRUE(panel().sfxSoundOff->Click());
  EXPECT_EQ(prefs().GetInt("SFX", -1), 0);
  ASSERT_TRUE(panel().joystickUnlock->Click());
  EXPECT_EQ(prefs().GetInt("Joystick", -1), 0);
  // Unlocked counts as the off state, so the button shows the same sprite as a chosen sound-off
  // button.
  EXPECT_EQ(panel().joystickUnlock->GetComponent<engine::Image>()->sprite, panel().offEnable);
}

TEST_F(SettingsTest, TheLogInButtonWithoutAUserOpensTheLogInPanel) {
  // Lobby and settings panel are given the same object, so opening it through either one is
  // visible here.
  lobby->loginPanel = engine::GameObject::Create("LoginPanel", &root->transform());
  lobby->loginPanel->SetActive(false);
  panel().loginPanel = lobby->loginPanel;
  Open();
  EXPECT_EQ(panel().loginLabel->text, "Log In");
  panel().OnClickLogInOut();
  EXPECT_TRUE(lobby->loginPanel->activeSelf());
  EXPECT_FALSE(panel().gameObject().activeSelf());
}

// The log-out renames the player, deletes the old name's ranking records at the store and resets the
// guest-id notice, whatever the service answers.
TEST_F(SettingsTest, TheLogOutRenamesThePlayerAndDeletesTheOldNamesRecords) {
  SignUpWithFlag("member");
  prefs().SetString("PlayerName", "User0042");
  // Two records under the old name and one under another show that the log-out removes all of the
  // player's records and leaves other names alone.
  NewRanking("User0042", 900, "kr", 3);
  NewRanking("User0042", 100, "kr", 1);
  NewRanking("Other", 500, "us", 2);
  // Set to 1 beforehand, so the 0 read at the end proves the reset.
  prefs().SetInt("GUEST_LOGIN", 1);
  // The log-out reports through the lobby's message box and name label, which this small lobby has
  // to be given first.
  lobby->msgPanel = engine::GameObject::Create("MsgPanel", &root->transform());
  lobby->msgPanel->SetActive(false);
  lobby->msgDesc = engine::GameObject::Create("MsgDesc", &root->transform())->AddComponent<engine::Text>();
  lobby->name = engine::GameObject::Create("NameLabel", &root->transform())->AddComponent<engine::Text>();
  profile->Language(13);
  Open();
  EXPECT_EQ(panel().loginLabel->text, "Log Out");
  panel().OnClickLogInOut();
  Settle();
  Settle();

  EXPECT_FALSE(client->IsSignedIn());
  EXPECT_TRUE(Rankings("User0042").empty());
  EXPECT_EQ(Rankings("Other").size(), 1u);
  const std::string name = SavedString("PlayerName");
  // The whole name has to match: "User" and exactly four digits, as in User0042. The next two
  // checks rule out the end values 0000 and 9999.
  EXPECT_TRUE(std::regex_match(name, std::regex("User[0-9]{4}"))) << name;
  EXPECT_NE(name, "User0000");
  EXPECT_NE(name, "User9999");
  EXPECT_EQ(SavedInt("GUEST_LOGIN", -1), 0);
  EXPECT_EQ(lobby->name->text, name);
  EXPECT_TRUE(lobby->msgPanel->activeSelf());
  EXPECT_EQ(lobby->msgDesc->text, "You have been logged out.");
  // Right after the log-out the label reads "Log in" with a small i; reopening the panel writes
  // "Log In". Both spellings are compared exactly.
  EXPECT_EQ(panel().loginLabel->text, "Log in");
  Close();
  Open();
  EXPECT_EQ(panel().loginLabel->text, "Log In");
}

}  // namespace
}  // namespace brontel::testing
