#pragma once

#include "engine/core/world.h"
#include "engine/platform/settings.h"

namespace brontel::app {

// Gives `world` what the client's device needs before its first scene: the settings (game code reads them
// from the world), the networking client's stored settings from "roomServer.host" and "roomServer.port",
// the backend client from the "backend.*" settings with its files in the world's data folder, and the
// navigation tiles of the maps baked with the program.
void SetUpDevice(engine::World& world, const engine::Settings& settings);

}  // namespace brontel::app
