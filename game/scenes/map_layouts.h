#pragma once

#include <array>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/color.h"
#include "game/network/match_types.h"

namespace brontel {

// A wall or obstacle of a map: an axis-aligned box.
struct WallBox {
  engine::Vector3 center;
  engine::Vector3 size;
};

// Everything that differs between the five maps; one builder makes each map scene from its layout.
struct MapLayout {
  const char* sceneName;
  float halfSize;  // the floor spans -halfSize..halfSize on x and z, its top at y = 0
  std::vector<WallBox> obstacles;
  // Spawn points 0..3 belong to team 0, 4..7 to team 1; each faces the other side.
  std::array<engine::Vector3, 8> spawns;
  GameMode gameMode;
  bool friendlyFire;
  engine::Color team0Color;
  engine::Color team1Color;
  // Where the health, shield and ammunition power-ups are kept in play.
  std::array<engine::Vector3, 3> powerups;
  // Capture mode only: each team's flag at home and its capture zone, both on its own side.
  std::array<engine::Vector3, 2> flags{};
  std::array<engine::Vector3, 2> zones{};
  // Scenery: a rain volume over the map, a cannon turret prop (both where `has...` is set).
  bool hasRain = false;
  bool hasTurret = false;
  engine::Vector3 turretAt{};
};

// The five maps, by build index 1..5.
const std::array<MapLayout, 5>& MapLayouts();

}  // namespace brontel
