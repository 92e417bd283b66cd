#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "game/match/collectible_zone.h"
#include "game/match/object_spawner.h"

namespace brontel {

// Names under which the map scenes register the pick-up templates.
inline constexpr const char* kHealthPickupTemplate = "PowerupHealth";
inline constexpr const char* kShieldPickupTemplate = "PowerupShield";
inline constexpr const char* kBulletPickupTemplate = "PowerupBullet";
inline constexpr const char* kFlagTemplates[2] = {"FlagTeam0", "FlagTeam1"};

// Reach of a pick-up's contact trigger and of a capture zone.
inline constexpr float kPickupRadius = 1.0f;
inline constexpr float kZoneRadius = 3.0f;

// Template builders (engine::Templates::Builder): a root object with the pick-up component and a trigger
// sphere; a flag also has a child "Cloth" whose renderer shows its team's material.
engine::GameObject* BuildHealthPickup(engine::Transform* parent);
engine::GameObject* BuildShieldPickup(engine::Transform* parent);
engine::GameObject* BuildBulletPickup(engine::Transform* parent);
engine::GameObject* BuildTeamFlag(engine::Transform* parent, int teamIndex, engine::MaterialPtr baseMaterial);
// Registers the five templates above in the world (flags with a grey base material).
void RegisterPickupTemplates(engine::World& world);

// Scene objects of a map. `index` numbers the map's spawners from 0 (the scene view id is
// ObjectSpawner::kFirstViewId + index, the same on every peer); `templateName` names a registered template.
ObjectSpawner* AddObjectSpawner(const std::string& name, const engine::Vector3& position,
                                const std::string& templateName, int index, bool respawn, int respawnTime);
// A capture zone of `teamIndex` with a trigger sphere; `requireObject` is the team's own flag spawner.
CollectibleZone* AddCollectibleZone(const std::string& name, const engine::Vector3& position, int teamIndex,
                                    ObjectSpawner* requireObject);

}  // namespace brontel
