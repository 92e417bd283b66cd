#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace brontel {

class LobbyManager;

// The settings panel: language, music, sound effects, joystick layout and log-in or log-out. Each choice
// goes to the profile at once and shows as the chosen button of its pair.
class SettingPanel : public engine::ComponentOf<SettingPanel> {
 public:
  engine::Ref<engine::Button> korLang;
  engine::Ref<engine::Button> engLang;
  engine::Sprite* korEnable = nullptr;
  engine::Sprite* korDisable = nullptr;
  engine::Sprite* engEnable = nullptr;
  engine::Sprite* engDisable = nullptr;
  engine::Ref<engine::Button> backSoundOn;
  engine::Ref<engine::Button> backSoundOff;
  engine::Ref<engine::Button> sfxSoundOn;
  engine::Ref<engine::Button> sfxSoundOff;
  engine::Ref<engine::Button> joystickLock;
  engine::Ref<engine::Button> joystickUnlock;
  engine::Sprite* onEnable = nullptr;
  engine::Sprite* onDisable = nullptr;
  engine::Sprite* offEnable = nullptr;
  engine::Sprite* offDisable = nullptr;
  engine::Ref<engine::Text> termsLabel;
  engine::Ref<engine::Text> privacyLabel;
  engine::Ref<engine::Text> loginLabel;
  engine::Ref<engine::GameObject> loginPanel;
  engine::Ref<LobbyManager> lobbyManager;  // unset in a match scene

  void OnEnabled() override;

  void processKor();
  void processEng();
  void processMusicOn();
  void processMusicOff();
  void processSfxOn();
  void processSfxOff();
  void processJoystickLock();
  void processJoystickUnlock();

  void OnClickKor();
  void OnClickEng();
  void OnClickMusicOn();
  void OnClickMusicOff();
  void OnClickSfxOn();
  void OnClickSfxOff();
  void OnClickJoystickLock();
  void OnClickJoystickUnlock();
  void OnClickClose();
  void OnClickLogInOut();

 private:
  void LobbyClick();
  // The lobby's click, or in a match scene the match controller's.
  void SoundClick();
  void LogOut();
};

}  // namespace brontel
