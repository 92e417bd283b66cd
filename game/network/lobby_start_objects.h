#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class NetworkManagerCustom;
class UIMain;

// The objects of the lobby scene that the match start needs, made in the scene being built:
//   "NetworkManager"     NetworkManagerCustom (the first one of the process stays, later copies remove
//                        themselves) on a persistent object with network view 999
//   "DontDestroyManager" the persistent root (first one stays)
//   "UIMain"             UIMain and the audio source its click sound plays on
//   "StartBt"            single-player button: StartController and an animator whose trigger "Click" plays
//                        a short clip ending in the event "EndAnimation"
//   "StartMultiBt"       multiplayer button, the same
//   "MatchPanel"         match-search panel (hidden)
//   "LoadPanel"          loading cover (hidden), shown by the single-player start
//   "LoginPanel"         login panel (hidden), shown by a multiplayer start without a signed-in user
//   "NameLabel"          text label of the player's name
// Call it from the lobby scene's builder; `parent` (optional) is the root the objects go under, except the
// two persistent ones, which are always roots.
struct LobbyStartObjects {
  NetworkManagerCustom* networkManager = nullptr;
  UIMain* uiMain = nullptr;
  engine::GameObject* startBt = nullptr;
  engine::GameObject* startMultiBt = nullptr;
  engine::GameObject* matchPanel = nullptr;
  engine::GameObject* loadPanel = nullptr;
  engine::GameObject* loginPanel = nullptr;
  engine::GameObject* nameLabel = nullptr;
};

inline constexpr float kStartClickSeconds = 0.25f;

LobbyStartObjects BuildLobbyStartObjects(engine::Transform* parent = nullptr);

}  // namespace brontel
