#pragma once

#include "engine/core/game_object.h"
#include "game/network/lobby_start_objects.h"

namespace brontel {

class LobbyManager;

// The lobby screen around the start objects: the lobby controller "LobbyManager" with every scene reference
// set (header labels, message panel, popup, the lobby's panels, the animated buttons with their relays, the
// video-reward widgets, the two lobby tanks dressed with crowns, weapon models and a grade badge, the
// level-up panel, the menu animations) and the small lobby components. Objects go under `parent`, except
// the persistent ones, which are roots. Call from the lobby scene's builder after the start objects.
LobbyManager* BuildLobbyScreen(engine::Transform* parent, const LobbyStartObjects& start);

// Seconds of an animated lobby button's "Click" clip, whose last moment fires its end event.
inline constexpr float kLobbyClickSeconds = 0.2f;

}  // namespace brontel
