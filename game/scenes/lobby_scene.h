#pragma once

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace brontel {

// The lobby's base: the persistent objects, the pools, the camera and the root of its screens.
// What the lobby's base answers: its camera and the root of its screens (objects made in a scene builder
// cannot be found by name or tag until the builder ends).
struct LobbyBase {
  engine::Camera* camera = nullptr;
  engine::GameObject* root = nullptr;
};
LobbyBase BuildLobbyScene(engine::World& world);

// The lobby "Lobby" as registered: the base above plus the match start objects (network manager with view
// 999, persistent root, UIMain with the single-player and multiplayer buttons, name label, load, login and
// match panels) under "LobbyRoot", and the scene's view holder (view 9999).
void BuildLobby(engine::World& world);

}  // namespace brontel
