/*
 * Builds the lobby's settings panel and fills in the legal page used by the title overlay. For the
 * settings, one SettingPanel component receives the press of each button, and its fields are
 * filled with the widgets and sprites made here. The links run both ways: the component points
 * back at the lobby controller, while the lobby supplies the panel object and takes a menu
 * animation if it has none. The legal page is filled on an object its caller has already made.
 */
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
using ui_nodes::BoundButton;
using ui_nodes::HiddenPanel;
using ui_nodes::Label;
using ui_nodes::Node;

namespace {

// Adds a SettingPanel without looking for an existing one, so build once per lobby. The handlers
// are bound to that component, which is why it is added before the first button.
SettingPanel* BuildSettings(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = HiddenPanel(lobby.settingsPanel, "SettingsPanel", parent);
  auto* settings = panel->AddComponent<SettingPanel>();
  settings->lobbyManager = &lobby;
  settings->korLang = BoundButton("KorBt", *panel, "한국어", settings, &SettingPanel::OnClickKor);
  settings->engLang = BoundButton("EngBt", *panel, "English", settings, &SettingPanel::OnClickEng);
  settings->backSoundOn = BoundButton("MusicOnBt", *panel, "On", settings, &SettingPanel::OnClickMusicOn);
  settings->backSoundOff = BoundButton("MusicOffBt", *panel, "Off", settings, &SettingPanel::OnClickMusicOff);
  settings->sfxSoundOn = BoundButton("SfxOnBt", *panel, "On", settings, &SettingPanel::OnClickSfxOn);
  settings->sfxSoundOff = BoundButton("SfxOffBt", *panel, "Off", settings, &SettingPanel::OnClickSfxOff);
  settings->joystickLock =
      BoundButton("JoystickLockBt", *panel, "Fixed", settings, &SettingPanel::OnClickJoystickLock);
  settings->joystickUnlock =
      BoundButton("JoystickUnlockBt", *panel, "Floating", settings, &SettingPanel::OnClickJoystickUnlock);
  settings->korEnable = scene_assets::SpriteAt("settings/kor-on");
  settings->korDisable = scene_assets::SpriteAt("settings/kor-off");
  settings->engEnable = scene_assets::SpriteAt("settings/eng-on");
  settings->engDisable = scene_assets::SpriteAt("settings/eng-off");
  settings->onEnable = scene_assets::SpriteAt("settings/on-chosen");
  settings->onDisable = scene_assets::SpriteAt("settings/on-plain");
  settings->offEnable = scene_assets::SpriteAt("settings/off-chosen");
  settings->offDisable = scene_assets::SpriteAt("settings/off-plain");
  settings->termsLabel = Label("TermsLabel", *panel, "Terms of Service");
  settings->privacyLabel = Label("PrivacyLabel", *panel, "Privacy Policy");
  engine::Button* login = BoundButton("LoginBt", *panel, "Log In", settings, &SettingPanel::OnClickLogInOut);
  settings->loginLabel = login->GetComponentInChildren<engine::Text>(true);
  BoundButton("CloseBt", *panel, "X", settings, &SettingPanel::OnClickClose);
  // An animation already set on the lobby is kept, and in that case no MenuAnimation is added
  // here.
  if (!lobby.settingAnimManager) lobby.settingAnimManager = panel->AddComponent<engine::MenuAnimation>();
  // Read once, so the lobby's log-in panel must be set before this build; assigning the lobby's
  // field later does not update this one.
  settings->loginPanel = lobby.loginPanel;
  return settings;
}

}  // namespace

void FillLegalPage(InfoView& page) {
  GameObject& panel = page.gameObject();
  // An audio source already on the page is reused instead of adding a second one.
  if (panel.GetComponent<engine::AudioSource>() == nullptr) panel.AddComponent<engine::AudioSource>();
  page.title = Label("Title", panel);
  page.content2 = Label("Content", panel);
  page.content2->supportRichText = true;
  page.clickSfx = scene_assets::Clip("click");
}

LobbySettingsObjects BuildLobbySettingsObjects(engine::Transform* parent, LobbyManager& lobby) {
  // A named local, so the batch stays open until the function returns; an unnamed temporary would
  // end on this line.
  engine::World::CreationBatch batch(engine::World::Current());
  LobbySettingsObjects out;
  out.settings = BuildSettings(parent, lobby);
  return out;
}

}  // namespace brontel
