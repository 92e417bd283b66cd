/*
 * Exercises the lobby controller in a simulated world: a test seeds preferences, and a user record
 * where needed, loads the lobby, advances frames and compares labels, panels, preferences and the
 * requests the transport recorded. Seeds for the loading step have to be in place before
 * LoadLobby, while flags and counters polled per frame are changed afterwards and take effect at
 * the next Step. SettleBackend stands between an action and the check of its requests. The
 * cool-down tests write or read the running count directly, so they depend on the frame length.
 */
#include "game/lobby/lobby_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "game/network/ui_main.h"
#include "services/backend/user.h"
#include "services/net/network_client.h"
#include "support/lobby_world.h"

namespace brontel::testing {
namespace {

using LobbyScreen = LobbyWorld;

TEST_F(LobbyScreen, HeaderShowsTheProfileAndTheCreationStepLaysTheLobbyOut) {
  Prefs().SetInt("Score", 12340);
  Prefs().SetInt("Level", 3);
  Prefs().SetInt("Coin", 777);
  Prefs().SetInt("Diamond", 42);
  Prefs().SetString("PlayerName", "pilot");
  LoadLobby();
  LobbyManager* lobby = Lobby();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->LevelText->text, "3");
  EXPECT_EQ(lobby->CoinText->text, "777");
  EXPECT_EQ(lobby->DiamondText->text, "42");
  EXPECT_EQ(lobby->score->text, "12340");
  EXPECT_EQ(lobby->name->text, "pilot");
  // The experience value is a tenth of the career score: 12340 / 10 = 1234.
  EXPECT_EQ(Profile()->XPValue(), 1234);
  EXPECT_EQ(world->device().sleepTimeout(), engine::kNeverSleep);
  for (engine::GameObject* hidden :
       {lobby->popupPanel.get(), lobby->settingsPanel.get(), lobby->storePanel.get(), lobby->loginPanel.get(),
        lobby->signupPanel.get(), lobby->termsPanel.get(), lobby->coinPanel.get(),
        lobby->dailyRewardPanel.get(), lobby->dailyRewardPopup.get(), lobby->rewardTimeSliderBarObj.get(),
        lobby->levelUpPanel.get(), lobby->rankingPanel.get(), lobby->msgPanel.get(), lobby->shopPanel.get(),
        lobby->loadPanel.get()}) {
    // A null panel ends the test here, before the next line dereferences it.
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->activeSelf()) << hidden->name;
  }
  // The two tanks stand under their screen points at their depths from the lobby camera.
  const engine::Vector3 own = lobby->camera->WorldToScreenPoint(lobby->tanks[0]->transform().position());
  const engine::Vector3 other = lobby->camera->WorldToScreenPoint(lobby->tanks[1]->transform().position());
  // Screen points are fractions of a 1280 x 720 screen: 0.16 * 1280 = 204.8 across and 0.336 * 720
  // = 241.92 for the own tank, 0.84 * 1280 = 1075.2 across for the other. Half a pixel of
  // tolerance absorbs float error in the projection.
  EXPECT_NEAR(own.x, 0.16f * 1280, 0.5f);
  EXPECT_NEAR(own.y, 0.336f * 720, 0.5f);
  EXPECT_NEAR(own.z, 6.2f, 1e-3f);
  EXPECT_NEAR(other.x, 0.84f * 1280, 0.5f);
  EXPECT_NEAR(other.z, 8.5f, 1e-3f);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs().GetInt("VIDEO_REWARD", -1), 0);
}

TEST_F(LobbyScreen, ASignedInPlayerIsNamedByTheRecord) {
  Prefs().SetString("PlayerName", "device-name");
  SignUp("member");
  // The record's name differs from the device's, so the label shows which of the two won.
  client->CurrentUser()->Set("PlayerName", backend::Value("RecordName"));
  LoadLobby();
  EXPECT_EQ(Lobby()->name->text, "RecordName");
}

TEST_F(LobbyScreen, TheStockPushWritesOnlyPositiveStocksIntoTheRecordAndSavesOnce) {
  SignUp("stocks");
  SettleBackend();
  // Sign-up traffic is settled and then dropped, so the PUT counted below belongs to the lobby's
  // loading.
  transport->Clear();
  Prefs().SetInt("weapon3_num", 5);
  LoadLobby();
  SettleBackend();
  const auto saves = transport->Requests("PUT", "/v1/users/");
  // Has to stop on a wrong count, because saves[0] is read next.
  ASSERT_EQ(saves.size(), 1u);
  const nlohmann::json fields = nlohmann::json::parse(saves[0].body)["fields"];
  EXPECT_EQ(fields.value("Weapon3", 0), 5);
  // Zero stocks must be absent from the request altogether; sending them as 0 would fail here too.
  for (const char* key :
       {"Weapon0", "Weapon1", "Weapon2", "Weapon4", "Weapon5", "Item0", "Item1", "Item2", "Item3"})
    EXPECT_FALSE(fields.contains(key)) << key;

  // What the service holds: a fresh log-in reads the pushed stock back.
  bool done = false;
  client->LogOut([&done](const std::optional<backend::Error>&) { done = true; });
  SettleBackend();
  client->LogIn("stocks", "pass-1234", [&done](const std::optional<backend::Error>&) { done = true; });
  SettleBackend();
  ASSERT_TRUE(client->IsSignedIn());
  EXPECT_EQ(client->CurrentUser()->Get("Weapon3").AsInt(), 5);
}

TEST_F(LobbyScreen, WithoutASignedInUserTheStockPushWritesThePreferencesOnly) {
  Prefs().SetInt("weapon1_num", 7);
  Prefs().SetInt("item2", 3);
  LoadLobby();
  EXPECT_EQ(Prefs().GetInt("weapon1_num", 0), 7);
  // The lower-case item preferences reach the profile's item stock.
  EXPECT_EQ(Prefs().GetInt("Item2", 0), 3);
  EXPECT_TRUE(transport->Requests("PUT", "/v1/users/").empty());
}

TEST_F(LobbyScreen, TheReviewRewardIsPaidOnce) {
  Prefs().SetInt("Diamond", 5);
  LoadLobby();
  // Raised after loading, so the next step pays the reward: 5 + 10 = 15 diamonds.
  Prefs().SetInt("REVIEW", 1);
  Step();
  EXPECT_EQ(Profile()->Diamond(), 15);
  EXPECT_EQ(Prefs().GetInt("REVIEW", -1), 0);
  EXPECT_FALSE(Lobby()->reviewBtObj->activeSelf());
  EXPECT_EQ(Lobby()->DiamondText->text, "15");
  // Three further frames with the flag back at 0 must not pay another 10.
  Step(3);
  EXPECT_EQ(Profile()->Diamond(), 15);
}

TEST_F(LobbyScreen, TheBlackCoverLiftsOnceTheBackendIsReady) {
  LoadLobby();
  // The profile's backend controller raises the flag at its first frame, so the cover lifts by itself.
  Step(3);
  EXPECT_TRUE(Profile()->backendInit);
  EXPECT_FALSE(Lobby()->blackPanel->activeSelf());
  // Until the flag is up, the cover stays.
  Profile()->backendInit = false;
  // The cover has already lifted, so it is put back by hand before checking that it stays.
  Lobby()->blackPanel->SetActive(true);
  Step(3);
  EXPECT_TRUE(Lobby()->blackPanel->activeSelf());
  Profile()->backendInit = true;
  Step();
  EXPECT_FALSE(Lobby()->blackPanel->activeSelf());
}

// The cool-down counts whole seconds up; the button comes back in the step that starts at 31 s or more.
TEST_F(LobbyScreen, TheVideoRewardCoolDownCountsUpAndReturnsTheButton) {
  LoadLobby();
  LobbyManager* lobby = Lobby();
  lobby->SetVideoRewarDiable();
  EXPECT_FALSE(lobby->videoRewardBt->interactable);
  EXPECT_TRUE(lobby->rewardTimeSliderBarObj->activeSelf());
  EXPECT_FALSE(lobby->rewardTextObj->activeSelf());
  struct Row {
    float count;  // the count before the step
    const char* text;
  };
  // One step adds 0.02 s before the text is written, and fractions are cut, not rounded: 9.5
  // becomes 9.52 and shows 00:09, while 9.99 becomes 10.01 and shows 00:10. From 30.99 the text
  // reaches 00:31 with the button still disabled, because the step began below 31.
  for (const Row row : {Row{9.5f, "00:09"}, Row{9.99f, "00:10"}, Row{10.0f, "00:10"}, Row{25.3f, "00:25"},
                        Row{30.99f, "00:31"}}) {
    SCOPED_TRACE(row.count);
    lobby->_cnt = row.count;
    Step();
    EXPECT_EQ(lobby->rewardTimeText->text, row.text);
    // The bar fills over 30 s, one second less than the button's wait: 9.52 / 30 is about 0.317,
    // and 31.01 / 30 is capped at 1.
    EXPECT_NEAR(lobby->rewardTimeBar->fillAmount(), std::min(1.0f, (row.count + kFrame) / 30.0f), 1e-4f);
    EXPECT_TRUE(lobby->bVideoRewardDisable);
  }
  // 31.01 s truncates to 31: this step gives the button back.
  Prefs().SetInt("VIDEO_REWARD", 1);
  Step();
  EXPECT_FALSE(lobby->bVideoRewardDisable);
  EXPECT_TRUE(lobby->videoRewardBt->interactable);
  EXPECT_EQ(lobby->_cnt, 0.0f);
  EXPECT_EQ(Prefs().GetInt("VIDEO_REWARD", -1), 0);
  EXPECT_FALSE(lobby->rewardTimeSliderBarObj->activeSelf());
  EXPECT_TRUE(lobby->rewardTextObj->activeSelf());
}

TEST_F(LobbyScreen, TheCoolDownFromZeroShowsNineBetweenNineAndTenSeconds) {
  LoadLobby();
  LobbyManager* lobby = Lobby();
  lobby->SetVideoRewarDiable();
  int steps = 0;
  while (lobby->_cnt < 9.5f) {
    Step();
    ++steps;
  }
  EXPECT_EQ(lobby->rewardTimeText->text, "00:09");
  // The cap of 2000 steps ends the loop if the button never returns; the step count then fails the
  // check below.
  while (lobby->bVideoRewardDisable && steps < 2000) {
    Step();
    ++steps;
  }
  // 31 s counted at 0.02 s a step, and the step that gives the button back.
  EXPECT_NEAR(steps, 1551, 2);
}

TEST_F(LobbyScreen, MessagesFollowTheLanguage) {
  struct Row {
    int language;
    const char* logOut;
  };
  for (const Row row : {Row{23, "로그아웃 하시겠습니까?"}, Row{13, "Are you sure you want to Log out?"},
                        Row{10, "Are you sure you want to Log out?"}}) {
    SCOPED_TRACE(row.language);
    Prefs().SetInt("Language", row.language);
    LoadLobby();
    Lobby()->OnClickLogOut();
    EXPECT_TRUE(Lobby()->msgPanel->activeSelf());
    EXPECT_EQ(Lobby()->msgDesc->text, row.logOut);
    EXPECT_TRUE(Lobby()->msgOK->Click());
    EXPECT_FALSE(Lobby()->msgPanel->activeSelf());
    // OK has closed the box, so it is opened again to try Cancel.
    Lobby()->OnClickLogOut();
    EXPECT_TRUE(Lobby()->msgCancel->Click());
    EXPECT_FALSE(Lobby()->msgPanel->activeSelf());
  }
}

TEST_F(LobbyScreen, TheClickSoundFollowsTheEffectsSwitch) {
  for (const int sfx : {1, 0}) {
    SCOPED_TRACE(sfx);
    Prefs().SetInt("SFX", sfx);
    LoadLobby();
    auto* source = Lobby()->GetComponent<engine::AudioSource>();
    // Just the difference is compared, so sounds already in the history do not matter.
    const std::size_t before = source->history().size();
    Lobby()->ClickSfx();
    EXPECT_EQ(source->history().size() - before, sfx == 1 ? 1u : 0u);
  }
}

TEST_F(LobbyScreen, TheDestroyStepIsLogged) {
  LoadLobby();
  world->scenes().Load(kLobbySceneName);
  Step(2);
  // Two lobbies have existed by now, but only the replaced one is gone, so the line appears once.
  EXPECT_EQ(LogCount("LobbyManager: destroyed"), 1u);
}

}  // namespace
}  // namespace brontel::testing
