#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class InfoView;
class LobbyManager;
class SettingPanel;

// The settings panel and the legal page, filled into the lobby's settings and terms panels (made under
// `parent` when the lobby has none), both hidden:
//   "SettingsPanel"  SettingPanel with a menu animation: the pairs "KorBt"/"EngBt", "MusicOnBt"/"MusicOffBt",
//                    "SfxOnBt"/"SfxOffBt", "JoystickLockBt"/"JoystickUnlockBt" (each a picture, a label and
//                    its press handler), "TermsLabel", "PrivacyLabel", "LoginBt" with the log-in label, and
//                    "CloseBt"; its log-in panel is the lobby's `loginPanel`
//   "TermsPanel"     the legal page (InfoView with its audio source): title, "Content" and "CloseBt"
// The title overlay's `infoPanel` is the legal page's object; `lobbyManager` is `lobby`.
struct LobbySettingsObjects {
  SettingPanel* settings = nullptr;
  InfoView* legalPage = nullptr;
};

LobbySettingsObjects BuildLobbySettingsObjects(engine::GameObject& parent, LobbyManager& lobby);

}  // namespace brontel
