#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class InfoView;
class LobbyManager;
class SettingPanel;

// The settings panel, filled into the lobby's settings panel (made under `parent` when the lobby has none),
// hidden:
//   "SettingsPanel"  SettingPanel with a menu animation: the pairs "KorBt"/"EngBt", "MusicOnBt"/"MusicOffBt",
//                    "SfxOnBt"/"SfxOffBt", "JoystickLockBt"/"JoystickUnlockBt" (each a picture, a label and
//                    its press handler), "TermsLabel", "PrivacyLabel", "LoginBt" with the log-in label, and
//                    "CloseBt"; its log-in panel is the lobby's `loginPanel`
// `lobbyManager` is `lobby`.
struct LobbySettingsObjects {
  SettingPanel* settings = nullptr;
};

LobbySettingsObjects BuildLobbySettingsObjects(engine::Transform* parent, LobbyManager& lobby);

// The legal page's objects on the page's own object (the title overlay's `infoPanel`): its audio source, the
// title label "Title" and the document label "Content".
void FillLegalPage(InfoView& page);

}  // namespace brontel
