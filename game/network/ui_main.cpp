/*
 * Drives the lobby from default preferences to the start of a match. A start button stores the
 * network mode and plays its animation; at the animation's end StartController calls DelayStart,
 * which reads the stored mode back and starts the match, or opens the login panel when an online
 * player is not signed in. Meanwhile OnUpdate watches for a full room, and the settings handlers
 * apply changes or write them to the preferences.
 */
#include "game/network/ui_main.h"

#include <cstdio>
#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "game/match/audio_manager.h"
#include "game/network/network_manager_custom.h"
#include "game/network/network_mode.h"
#include "game/network/prefs_keys.h"
#include "game/network/start_controller.h"
#include "game/network/store_page.h"
#include "game/profile/user_data.h"
#include "services/ads/banner.h"
#include "services/backend/backend_client.h"
#include "services/net/network_client.h"
#include "services/net/room.h"

namespace brontel {

namespace {

constexpr int kOffline = static_cast<int>(NetworkMode::Offline);
constexpr const char* kClickTrigger = "Click";

bool SignedIn(engine::World& w) {
  const auto* backendClient = w.Get<backend::BackendClient>();
  return backendClient != nullptr && backendClient->IsSignedIn();
}

// Presses a start button: its relay learns who to call back, then the button plays "Click".
void PressButton(engine::GameObject* button, UIMain* main) {
  if (button == nullptr) {
    engine::Debug::LogWarning("UIMain: a start button is not set");
    return;
  }
  // The relay must be set before the animation runs, because StartController ignores the end of an
  // animation when it has no UIMain to call.
  if (auto* relay = button->GetComponent<StartController>()) relay->main = engine::Ref<UIMain>(main);
  if (auto* animator = button->GetComponent<engine::Animator>()) animator->SetTrigger(kClickTrigger);
}

}  // namespace

std::string UIMain::DefaultPlayerName() {
  const int number = engine::World::Current().random().NextRange(1, 9999);
  char buf[16];
  // Pads to four digits: 7 becomes "User0007". Eight characters and the terminator fit the buffer.
  std::snprintf(buf, sizeof buf, "User%04d", number);
  return buf;
}

void UIMain::OnFirstFrame() {
  engine::Prefs& prefs = world().prefs();
  if (matchPanel) matchPanel->SetActive(false);
  // Here and below only missing keys are written, so the player's earlier choices survive each
  // return to the lobby.
  if (!prefs.HasKey(PrefsKeys::playerName)) {
    const std::string name = DefaultPlayerName();
    prefs.SetString(PrefsKeys::playerName, name);
    if (lobbyName) lobbyName->text = name;
  }
  if (!prefs.HasKey(PrefsKeys::networkMode)) prefs.SetInt(PrefsKeys::networkMode, 0);
  if (!prefs.HasKey(PrefsKeys::gameMode)) prefs.SetInt(PrefsKeys::gameMode, 0);
  if (!prefs.HasKey(PrefsKeys::serverAddress))
    prefs.SetString(PrefsKeys::serverAddress, NetworkManagerCustom::kDefaultServerAddress);
  if (!prefs.HasKey(PrefsKeys::playMusic)) prefs.SetString(PrefsKeys::playMusic, "true");
  if (!prefs.HasKey(PrefsKeys::appVolume)) prefs.SetFloat(PrefsKeys::appVolume, 1.0f);
  if (!prefs.HasKey(PrefsKeys::activeTank)) prefs.SetString(PrefsKeys::activeTank, "0");
  prefs.Save();
  // Arms both start buttons again; Play and Play_Multi ignore presses while their flag is set.
  bSinglePressed = false;
  bMultiPressed = false;
}

void UIMain::OnUpdate() {
  // bFlag makes the panel open once, and offline play never waits for a room to fill.
  if (bFlag || world().prefs().GetInt(PrefsKeys::networkMode, 0) == kOffline) return;
  const net::Room* room = net::NetworkClient::Of(world()).currentRoom();
  if (room == nullptr) return;
  if (room->playerCount() == room->maxPlayers() && room->isOpen()) {
    bFlag = true;
    if (matchPanel) matchPanel->SetActive(true);
  }
}

void UIMain::PlayClick() {
  UserData* profile = UserData::instance.get().get();
  // The click sounds only with a loaded profile whose SFX setting is exactly 1 and with a clip
  // assigned.
  if (profile == nullptr || profile->SFX() != 1 || !clickSfx) return;
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->PlayOneShot(clickSfx);
}

void UIMain::Play() {
  if (bSinglePressed) return;
  if (adManager) adManager->Hide();
  bSinglePressed = true;
  if (lobbyLoadPanel) lobbyLoadPanel->SetActive(true);
  PlayClick();
  // Stored before the button is pressed, since DelayStart learns the mode only from this
  // preference.
  world().prefs().SetInt(PrefsKeys::networkMode, kOffline);
  PressButton(startBt.get(), this);
}

void UIMain::Play_Multi() {
  if (bMultiPressed) return;
  engine::Debug::Log("Play_Multi");
  bMultiPressed = true;
  world().prefs().SetInt(PrefsKeys::networkMode, static_cast<int>(NetworkMode::Online));
  PlayClick();
  PressButton(startMultiBt.get(), this);
}

void UIMain::DelayStart() {
  engine::Prefs& prefs = world().prefs();
  const int mode = prefs.GetInt(PrefsKeys::networkMode, 0);
  if (mode == kOffline) {
    NetworkManagerCustom::StartMatch(NetworkMode::Offline);
    // The timer belongs to offline matches alone; OnConnectionError cancels it.
    StartCoroutine(HandleTimeout());
    return;
  }
  // Signing in is required for modes other than offline, which has already returned above.
  if (SignedIn(world())) {
    if (matchPanel) matchPanel->SetActive(true);
    NetworkManagerCustom::StartMatch(static_cast<NetworkMode>(mode));
    return;
  }
  prefs.SetInt(PrefsKeys::networkMode, static_cast<int>(NetworkMode::Online));
  // No match was started, so the button is released and the player can press it again after
  // signing in.
  bMultiPressed = false;
  ShowLoginPanel();
}

engine::Routine<> UIMain::HandleTimeout() {
  co_await engine::WaitForSeconds(kOfflineTimeoutSeconds);
  // The mode is read again after the wait: if it is no longer offline by then, the connection is
  // left alone.
  if (world().prefs().GetInt(PrefsKeys::networkMode, 0) == kOffline)
    net::NetworkClient::Of(world()).Disconnect();
}

void UIMain::OnConnectionError() {
  // Stops a pending HandleTimeout too, so that it cannot disconnect a later connection.
  StopAllCoroutines();
}

void UIMain::ShowLoginPanel() {
  if (lobbyLoginPanel) lobbyLoginPanel->SetActive(true);
}

void UIMain::OnNetworkChanged(int value) {
  // The drop-down lists Online and Offline; its second entry is the offline mode.
  world().prefs().SetInt(PrefsKeys::networkMode, value == 1 ? kOffline : value);
}

void UIMain::OnGameModeChanged(int value) {
  engine::Prefs& prefs = world().prefs();
  prefs.SetInt(PrefsKeys::gameMode, value);
  prefs.Save();
}

void UIMain::OnMusicChanged(bool) {
  if (AudioManager* audio = AudioManager::instance.get().get()) {
    // The toggle's own state is used instead of the argument; without a toggle the music source is
    // switched off.
    if (audio->musicSource) audio->musicSource->SetEnabled(musicToggle && musicToggle->isOn());
  }
  AudioManager::PlayMusic(0);
}

void UIMain::OnVolumeChanged(float value) {
  // Moves the slider without raising its change event, which could otherwise lead back into this
  // handler.
  if (volumeSlider) volumeSlider->SetValueWithoutNotify(value);
  // Takes effect at once but is not stored; CloseSettings writes the slider's value to the
  // preferences.
  engine::AudioSystem::Of(world()).listenerVolume = value;
}

void UIMain::CloseSettings() {
  // A control that is not set in the scene leaves its preference untouched, and a single Save at
  // the end covers all the writes.
  engine::Prefs& prefs = world().prefs();
  if (nameField) prefs.SetString(PrefsKeys::playerName, nameField->text());
  if (networkDrop) prefs.SetInt(PrefsKeys::networkMode, networkDrop->value());
  if (serverField) prefs.SetString(PrefsKeys::serverAddress, serverField->text());
  if (musicToggle) prefs.SetString(PrefsKeys::playMusic, musicToggle->isOn() ? "True" : "False");
  if (volumeSlider) prefs.SetFloat(PrefsKeys::appVolume, volumeSlider->value());
  prefs.Save();
}

void UIMain::RateApp() {
  OpenStorePage(world());
}

}  // namespace brontel
