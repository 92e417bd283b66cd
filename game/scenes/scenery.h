#pragma once

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/scenes/map_layouts.h"

namespace brontel {

// Names of the scenery templates: looks only, no colliders, so they never change where tanks can drive.
inline constexpr const char* kBuildingTemplates[2] = {"Building0", "Building1"};
inline constexpr const char* kTreeTemplates[2] = {"Tree0", "Tree1"};
inline constexpr const char* kCloudTemplates[3] = {"Cloud0", "Cloud1", "Cloud2"};

// Registers the scenery templates and the loading dots' sprites.
void RegisterSceneryTemplates(engine::World& world);

// Dresses a map outside its walls: building and tree points for a BuildingSpawner, and on a map with a turret
// prop, cloud parts copied in by a ComponentSpawner.
void BuildScenery(engine::World& world, const MapLayout& layout);

// The turning dots of the lobby's loading cover: a flip-book on an image under `panel`.
void BuildLoadingDots(engine::World& world, engine::GameObject& panel);

}  // namespace brontel
