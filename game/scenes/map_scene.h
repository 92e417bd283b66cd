#pragma once

#include "engine/core/world.h"
#include "game/scenes/map_layouts.h"

namespace brontel {

class GameManager;

// Fills the scene being loaded with one map: floor and walls, the match controller with its teams and spawn
// points, the cameras, the HUD, the versus intro, the result windows, the pools and the persistent objects.
void BuildMapScene(engine::World& world, const MapLayout& layout);

// The HUD canvas with every label, bar, button, panel and joystick pair the match controller and its HUD
// read, the intro and the two result windows on the result canvas (match_hud.cpp).
void BuildMatchHud(engine::World& world, GameManager& game);

}  // namespace brontel
