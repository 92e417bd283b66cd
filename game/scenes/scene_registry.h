#pragma once

#include "engine/core/world.h"

namespace brontel {

inline constexpr const char* kLobbySceneName = "Lobby";
inline constexpr int kLobbyBuildIndex = 0;
inline constexpr int kFirstMapBuildIndex = 1;
inline constexpr int kMapCount = 5;

// Registers the game's templates and its scenes in `world`: the lobby "Lobby" at build index 0 and the five
// map scenes at build indices 1 to 5 (named "Map1" .. "Map5"). Call once per world, before the first load.
void RegisterScenes(engine::World& world);

// Registers the templates alone (tank, projectiles, effects, sound player, ...); RegisterScenes calls it.
void RegisterTemplates(engine::World& world);

}  // namespace brontel
