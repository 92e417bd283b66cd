#include "game/scenes/lobby_settings_objects.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/ui/menu_animation.h"
#include "game/lobby/info_view.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/setting_panel.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/ui_nodes.h"

namespace brontel {

using engine::GameObject;
using ui_nodes::HiddenPanel;
using ui_nodes::Label;
using ui_nodes::LabelledButton;
using ui_nodes::Node;

namespace {

engine::Sprite* Sprite(const std::string& path) {
  engine::Sprite* sprite = engine::Resources::LoadSprite(path);
  return sprite != nullptr ? sprite : engine::Resources::RegisterSprite(path);
}

engine::Button* SettingsButton(const std::string& name, GameObject& panel, const std::string& text,
                               SettingPanel* settings, void (SettingPanel::*action)()) {
  return LabelledButton(name, panel, text, [self = engine::Ref<SettingPanel>(settings), action] {
    if (self) (self.get()->*action)();
  });
}

SettingPanel* BuildSettings(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = HiddenPanel(lobby.settingsPanel, "SettingsPanel", parent);
  auto* settings = panel->AddComponent<SettingPanel>();
  settings->lobbyManager = &lobby;
  settings->korLang = SettingsButton("KorBt", *panel, "한국어", settings, &SettingPanel::OnClickKor);
  settings->engLang = SettingsButton("EngBt", *panel, "English", settings, &SettingPanel::OnClickEng);
  settings->backSoundOn = SettingsButton("MusicOnBt", *panel, "On", settings, &SettingPanel::OnClickMusicOn);
  settings->backSoundOff =
      SettingsButton("MusicOffBt", *panel, "Off", settings, &SettingPanel::OnClickMusicOff);
  settings->sfxSoundOn = SettingsButton("SfxOnBt", *panel, "On", settings, &SettingPanel::OnClickSfxOn);
  settings->sfxSoundOff = SettingsButton("SfxOffBt", *panel, "Off", settings, &SettingPanel::OnClickSfxOff);
  settings->joystickLock =
      SettingsButton("JoystickLockBt", *panel, "Fixed", settings, &SettingPanel::OnClickJoystickLock);
  settings->joystickUnlock =
      SettingsButton("JoystickUnlockBt", *panel, "Floating", settings, &SettingPanel::OnClickJoystickUnlock);
  settings->korEnable = Sprite("settings/kor-on");
  settings->korDisable = Sprite("settings/kor-off");
  settings->engEnable = Sprite("settings/eng-on");
  settings->engDisable = Sprite("settings/eng-off");
  settings->onEnable = Sprite("settings/on-chosen");
  settings->onDisable = Sprite("settings/on-plain");
  settings->offEnable = Sprite("settings/off-chosen");
  settings->offDisable = Sprite("settings/off-plain");
  settings->termsLabel = Label("TermsLabel", *panel, "Terms of Service");
  settings->privacyLabel = Label("PrivacyLabel", *panel, "Privacy Policy");
  engine::Button* login =
      SettingsButton("LoginBt", *panel, "Log In", settings, &SettingPanel::OnClickLogInOut);
  settings->loginLabel = login->GetComponentInChildren<engine::Text>(true);
  SettingsButton("CloseBt", *panel, "X", settings, &SettingPanel::OnClickClose);
  if (!lobby.settingAnimManager) lobby.settingAnimManager = panel->AddComponent<engine::MenuAnimation>();
  settings->loginPanel = lobby.loginPanel;
  return settings;
}

}  // namespace

void FillLegalPage(InfoView& page) {
  GameObject& panel = page.gameObject();
  if (panel.GetComponent<engine::AudioSource>() == nullptr) panel.AddComponent<engine::AudioSource>();
  page.title = Label("Title", panel);
  page.content2 = Label("Content", panel);
  page.content2->supportRichText = true;
  page.clickSfx = scene_assets::Clip("click");
}

LobbySettingsObjects BuildLobbySettingsObjects(engine::Transform* parent, LobbyManager& lobby) {
  engine::World::CreationBatch batch(engine::World::Current());
  LobbySettingsObjects out;
  out.settings = BuildSettings(parent, lobby);
  return out;
}

}  // namespace brontel
