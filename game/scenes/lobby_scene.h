#pragma once

#include "engine/core/world.h"

namespace brontel {

// The lobby "Lobby": for now the persistent objects and the pools, so that leaving a match has somewhere to
// go and the lobby music plays; its screens come later.
void BuildLobbyScene(engine::World& world);

}  // namespace brontel
