/*
 * Holds the fixed data of the five maps: floor size, walls, spawn points, rules, colours, pickups
 * and scenery. The table is built once, on first use, and handed out by constant reference, with
 * the spawn points computed from two numbers per map.
 */
#include "game/scenes/map_layouts.h"

namespace brontel {

using engine::Color;
using engine::Vector3;

namespace {

// Team 0 spawns on the west edge, team 1 on the east edge, four points each spread along z.
std::array<Vector3, 8> Spawns(float x, float spread) {
  // The order fixes the teams: entries 0 to 3 are team 0 and 4 to 7 are team 1, mirrored in x.
  // Spawns(32, 8) puts team 0 at x = -32 with z = 0, 8 and -8, and its fourth point 4 units
  // further in, at x = -28.
  return {Vector3(-x, 0, 0), Vector3(-x, 0, spread), Vector3(-x, 0, -spread), Vector3(-x + 4, 0, 0),
          Vector3(x, 0, 0),  Vector3(x, 0, spread),  Vector3(x, 0, -spread),  Vector3(x - 4, 0, 0)};
}

// Team 0 uses blue or green and team 1 red or orange, so no map gives both sides the same colour.
const Color kBlue{0.2f, 0.45f, 1.0f, 1.0f};
const Color kRed{1.0f, 0.25f, 0.2f, 1.0f};
const Color kGreen{0.3f, 0.85f, 0.3f, 1.0f};
const Color kOrange{1.0f, 0.6f, 0.1f, 1.0f};

}  // namespace

// The array counts from 0 and build indexes from 1, so build index 3 is element 2, "Map3".
const std::array<MapLayout, 5>& MapLayouts() {
  // Values are matched to MapLayout's members by position, so a member added in the middle shifts
  // the ones after it. That is why maps without flags still write two empty braces before their
  // rain setting. Each wall has its centre at y = 1 and a height of 2, so it stands on the floor.
  static const std::array<MapLayout, 5> layouts{{
      {"Map1",
       40.0f,
       // The middle lane between the first spawn points stays open.
       {{Vector3(0, 1, 14), Vector3(4, 2, 12)},
        {Vector3(0, 1, -14), Vector3(4, 2, 12)},
        {Vector3(-15, 1, 24), Vector3(10, 2, 2)},
        {Vector3(15, 1, -24), Vector3(10, 2, 2)}},
       Spawns(32.0f, 8.0f),
       GameMode::TDM,
       false,
       kBlue,
       kRed,
       // Off the middle lane and clear of the walls.
       {Vector3(-16, 0, -16), Vector3(16, 0, 16), Vector3(0, 0, 30)}},
      {"Map2",
       35.0f,
       {{Vector3(-10, 1, 0), Vector3(2, 2, 16)}, {Vector3(10, 1, 0), Vector3(2, 2, 16)}},
       Spawns(28.0f, 7.0f),
       GameMode::CTF,
       false,
       kBlue,
       kRed,
       {Vector3(0, 0, 20), Vector3(0, 0, -20), Vector3(0, 0, 0)},
       {Vector3(-30, 0, -25), Vector3(30, 0, -25)},
       {Vector3(-30, 0, 25), Vector3(30, 0, 25)}},
      {"Map3",
       45.0f,
       {{Vector3(0, 1, 12), Vector3(20, 2, 2)},
        {Vector3(0, 1, -12), Vector3(20, 2, 2)},
        {Vector3(0, 1, 0), Vector3(3, 2, 3)}},
       Spawns(36.0f, 9.0f),
       GameMode::TDM,
       true,
       kGreen,
       kOrange,
       {Vector3(0, 0, 30), Vector3(0, 0, -30), Vector3(-20, 0, 0)},
       {},
       {},
       true},
      {"Map4",
       30.0f,
       {{Vector3(0, 1, 0), Vector3(6, 2, 6)}},
       Spawns(24.0f, 6.0f),
       GameMode::CTF,
       true,
       kBlue,
       kOrange,
       {Vector3(0, 0, 18), Vector3(0, 0, -18), Vector3(-12, 0, -20)},
       {Vector3(-26, 0, -24), Vector3(26, 0, -24)},
       {Vector3(-26, 0, 24), Vector3(26, 0, 24)},
       true},
      {"Map5",
       50.0f,
       {{Vector3(-20, 1, 10), Vector3(2, 2, 20)},
        {Vector3(20, 1, -10), Vector3(2, 2, 20)},
        {Vector3(0, 1, 25), Vector3(30, 2, 2)},
        {Vector3(0, 1, -25), Vector3(30, 2, 2)}},
       Spawns(40.0f, 10.0f),
       GameMode::TDM,
       false,
       kGreen,
       kRed,
       {Vector3(-35, 0, -30), Vector3(0, 0, -40), Vector3(0, 0, 40)},
       {},
       {},
       false,
       true,
       // A scenery cannon in the north-east corner, away from both bases.
       Vector3(35, 0, 40)},
  }};
  return layouts;
}

}  // namespace brontel
