/*
 * Applies each setting to the profile, the buttons and, for music, the playing volume. The process
 * methods do this work, and the click handlers add only the click sound before them. OnEnabled
 * runs the same methods with the stored language, music and effects values, so opening the panel
 * also writes those values back. Logging out is finished in a completion that may find the panel
 * gone.
 */
#include "game/lobby/setting_panel.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/platform/prefs.h"
#include "engine/ui/menu_animation.h"
#include "game/lobby/language.h"
#include "game/lobby/lobby_manager.h"
#include "game/match/audio_manager.h"
#include "game/network/game_manager.h"
#include "game/network/show.h"
#include "game/profile/ranking_handler.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/error.h"

namespace brontel {

namespace {

const engine::Color kChosenLabel(1.0f, 1.0f, 1.0f, 1.0f);
const engine::Color kOtherLabel(0.0f, 0.0f, 0.0f, 1.0f);

// The chosen button of a pair takes its chosen picture and a white label, the other its plain picture and a
// black label.
void ShowChoice(const engine::Ref<engine::Button>& button, engine::Sprite* picture, bool chosen) {
  // A button the scene does not have is skipped, and the other of its pair is still drawn.
  if (!button) return;
  if (auto* image = button->GetComponent<engine::Image>()) image->sprite = picture;
  if (auto* label = button->GetComponentInChildren<engine::Text>(true))
    label->color = chosen ? kChosenLabel : kOtherLabel;
}

// Each button brings its own picture for its new state: with music on, backSoundOn gets onEnable
// and backSoundOff gets offDisable.
void ShowPair(const engine::Ref<engine::Button>& chosen, engine::Sprite* chosenPicture,
              const engine::Ref<engine::Button>& other, engine::Sprite* otherPicture) {
  ShowChoice(chosen, chosenPicture, true);
  ShowChoice(other, otherPicture, false);
}

UserData* Profile() {
  return UserData::instance.get().get();
}

// Music is silenced by volume alone; the source is neither stopped nor started here.
void SetMusicVolume(float volume) {
  if (AudioManager* audio = AudioManager::instance.get().get(); audio != nullptr && audio->musicSource)
    audio->musicSource->SetVolume(volume);
}

// A world without a backend client counts as signed out.
bool SignedIn(engine::World& world) {
  const auto* client = world.Get<backend::BackendClient>();
  return client != nullptr && client->IsSignedIn();
}

}  // namespace

void SettingPanel::OnEnabled() {
  if (lobbyManager && lobbyManager->settingAnimManager) lobbyManager->settingAnimManager->Show();
  UserData* data = Profile();
  // Without a profile the buttons and the log-in label keep what they showed before.
  if (data == nullptr) return;
  const int language = data->Language();
  // With a language that is neither of the two, the pair and the labels below stay unchanged.
  if (language == kEnglishLanguage) {
    processEng();
  } else if (language == kKoreanLanguage) {
    processKor();
  }
  // Any value but 1 counts as off and is written back as 0; the effects setting below works the
  // same way.
  if (data->Background() == 1) {
    processMusicOn();
  } else {
    processMusicOff();
  }
  if (data->SFX() == 1) {
    processSfxOn();
  } else {
    processSfxOff();
  }
  if (loginLabel) loginLabel->text = SignedIn(world()) ? "Log Out" : "Log In";
}

void SettingPanel::processKor() {
  // In a scene without this button the language is not stored and the labels are not touched.
  if (!korLang) return;
  if (UserData* data = Profile()) data->Language(kKoreanLanguage);
  ShowPair(korLang, korEnable, engLang, engDisable);
  if (termsLabel) termsLabel->text = "이용약관";
  if (privacyLabel) privacyLabel->text = "개인정보 처리방침";
}

void SettingPanel::processEng() {
  if (!engLang) return;
  if (UserData* data = Profile()) data->Language(kEnglishLanguage);
  ShowPair(engLang, engEnable, korLang, korDisable);
  if (termsLabel) termsLabel->text = "Terms of Service";
  if (privacyLabel) privacyLabel->text = "Privacy Policy";
}

void SettingPanel::processMusicOn() {
  if (UserData* data = Profile()) data->Background(1);
  SetMusicVolume(1.0f);
  ShowPair(backSoundOn, onEnable, backSoundOff, offDisable);
}

void SettingPanel::processMusicOff() {
  if (UserData* data = Profile()) data->Background(0);
  SetMusicVolume(0.0f);
  ShowPair(backSoundOff, offEnable, backSoundOn, onDisable);
}

// No volume is changed here: code that plays a click, such as RewardPanel::PlayClick, reads SFX()
// each time.
void SettingPanel::processSfxOn() {
  if (UserData* data = Profile()) data->SFX(1);
  ShowPair(sfxSoundOn, onEnable, sfxSoundOff, offDisable);
}

void SettingPanel::processSfxOff() {
  if (UserData* data = Profile()) data->SFX(0);
  ShowPair(sfxSoundOff, offEnable, sfxSoundOn, onDisable);
}

// Locked is stored as 1 and unlocked as 0, and the pair shares the on and off pictures of the
// sound buttons.
void SettingPanel::processJoystickLock() {
  if (UserData* data = Profile()) data->Joystick(1);
  ShowPair(joystickLock, onEnable, joystickUnlock, offDisable);
}

void SettingPanel::processJoystickUnlock() {
  if (UserData* data = Profile()) data->Joystick(0);
  ShowPair(joystickUnlock, offEnable, joystickLock, onDisable);
}

// Silent without a lobby, unlike SoundClick, which then turns to the match controller.
void SettingPanel::LobbyClick() {
  if (lobbyManager) lobbyManager->ClickSfx();
}

void SettingPanel::SoundClick() {
  if (lobbyManager) {
    lobbyManager->ClickSfx();
  } else if (GameManager* game = GameManager::instance.get().get()) {
    game->SetClickSound();
  }
}

void SettingPanel::OnClickKor() {
  LobbyClick();
  processKor();
}
void SettingPanel::OnClickEng() {
  LobbyClick();
  processEng();
}
void SettingPanel::OnClickJoystickLock() {
  LobbyClick();
  processJoystickLock();
}
void SettingPanel::OnClickJoystickUnlock() {
  LobbyClick();
  processJoystickUnlock();
}
void SettingPanel::OnClickMusicOn() {
  SoundClick();
  processMusicOn();
}
void SettingPanel::OnClickMusicOff() {
  SoundClick();
  processMusicOff();
}
// The click is requested before the change, so SFX() still has the old value at that moment; the
// same holds when switching off.
void SettingPanel::OnClickSfxOn() {
  SoundClick();
  processSfxOn();
}
void SettingPanel::OnClickSfxOff() {
  SoundClick();
  processSfxOff();
}

void SettingPanel::OnClickClose() {
  LobbyClick();
  // Without a lobby there is no animation to hide, and the panel is just deactivated.
  if (lobbyManager && lobbyManager->settingAnimManager) lobbyManager->settingAnimManager->Hide();
  gameObject().SetActive(false);
}

void SettingPanel::OnClickLogInOut() {
  LobbyClick();
  // Asks the client again, since the label shows only the state found when the panel opened.
  if (SignedIn(world())) {
    LogOut();
    return;
  }
  Show(loginPanel, true);
  // The panel gives way to the log-in panel, whereas after a log-out it stays open and its label
  // is updated.
  gameObject().SetActive(false);
}

void SettingPanel::LogOut() {
  auto* client = world().Get<backend::BackendClient>();
  if (client == nullptr) return;
  // The Ref tells the completion whether the panel still exists. `device` is a plain pointer, so
  // the world has to outlive the answer; going through it lets the renaming work without the
  // panel.
  engine::Ref<SettingPanel> self(this);
  engine::World* device = &world();
  // The device forgets the user at once; whatever the service answers, the player is renamed.
  client->LogOut([self, device](const std::optional<backend::Error>&) {
    engine::Prefs& prefs = device->prefs();
    // Null when the panel is gone or has no lobby; only the lobby's message and name label are
    // then left out.
    LobbyManager* lobby = self ? self->lobbyManager.get() : nullptr;
    if (lobby != nullptr) {
      if (lobby->msgDesc)
        lobby->msgDesc->text = ByLanguage("로그아웃 되었습니다.", "You have been logged out.");
      Show(lobby->msgPanel, true);
    }
    if (self && self->loginLabel) self->loginLabel->text = "Log in";
    // Has to read the old name before the new one replaces it in the preferences below.
    if (RankingHandler* ranking = RankingHandler::Instance())
      ranking->DeletePlayer(prefs.GetString("PlayerName", ""));
    // A draw of 7 gives "User0007". The buffer holds any int: "User", at most 11 characters of
    // number and the terminator make 16.
    char name[16];
    std::snprintf(name, sizeof(name), "User%04d", device->random().NextRange(1, 9999));
    prefs.SetString("PlayerName", name);
    prefs.SetInt("GUEST_LOGIN", 0);
    // Saved after both writes, so the new name and the cleared guest flag are stored together.
    prefs.Save();
    if (lobby != nullptr && lobby->name) lobby->name->text = name;
  });
}

}  // namespace brontel
