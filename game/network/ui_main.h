#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace ads {
class Banner;
}

namespace brontel {

// The lobby's start buttons: single player and multiplayer, the defaults of the match preferences, the
// offline start time-out, the full-room reaction and the handlers of the match settings window. A new one
// comes with every load of the lobby scene.
class UIMain : public engine::ComponentOf<UIMain> {
 public:
  static constexpr float kOfflineTimeoutSeconds = 10.0f;

  // The lobby's banner (its advertising manager hides it for a single-player start); may be unset.
  std::shared_ptr<ads::Banner> adManager;
  // What the start buttons need of the lobby controller: its name label, loading cover and login panel.
  engine::Ref<engine::Text> lobbyName;
  engine::Ref<engine::GameObject> lobbyLoadPanel;
  engine::Ref<engine::GameObject> lobbyLoginPanel;

  engine::Ref<engine::GameObject> startBt;       // carries a StartController and an animator with "Click"
  engine::Ref<engine::GameObject> startMultiBt;  // likewise
  engine::AudioClipPtr clickSfx;
  engine::Ref<engine::GameObject> matchPanel;
  engine::Ref<engine::InputField> nameField;
  engine::Ref<engine::InputField> serverField;
  engine::Ref<engine::Dropdown> networkDrop;
  engine::Ref<engine::Dropdown> gameModeDrop;
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Slider> volumeSlider;
  engine::Ref<engine::GameObject> connectionErrorWindow;
  bool bSinglePressed = false;
  bool bMultiPressed = false;
  bool bFlag = false;

  void OnFirstFrame() override;
  void OnUpdate() override;

  void Play();
  void Play_Multi();
  // Runs when either button's "Click" animation ends (relayed by its StartController).
  void DelayStart();
  engine::Routine<> HandleTimeout();
  void OnConnectionError();

  void OnNetworkChanged(int value);
  void OnGameModeChanged(int value);
  void OnMusicChanged(bool value);
  void OnVolumeChanged(float value);
  void CloseSettings();
  void RateApp();
  void EndAnim() {}
  void OpenShop() {}
  void OpenSettings() {}

  // The default of "PlayerName": "User" and a random number 1..9998, at least four digits.
  static std::string DefaultPlayerName();

 private:
  void PlayClick();
  void ShowLoginPanel();
};

}  // namespace brontel
