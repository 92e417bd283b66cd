/*
 * Builds the pick-up and flag objects, registers their builders under template names, and places
 * spawners and capture zones in a map. A spawner looks up its template while it is being added, so
 * RegisterPickupTemplates has to run first. The pick-ups share one generic builder, and a flag
 * adds its team data and cloth on top of that.
 */
#include "game/match/pickup_templates.h"

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "game/match/collectible_team.h"
#include "game/match/powerup_bullet.h"
#include "game/match/powerup_health.h"
#include "game/match/powerup_shield.h"
#include "services/net/network_view.h"

namespace brontel {

namespace {

// T must have a useClip member. The name is used for the object, its material and, with "Use"
// appended, its clip: PowerupHealth gets the clip PowerupHealthUse.
template <class T>
engine::GameObject* BuildPickup(const char* name, engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  auto* trigger = go->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  trigger->radius = kPickupRadius;
  go->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>(name));
  auto* pickup = go->AddComponent<T>();
  pickup->useClip = engine::AudioClip::Make(std::string(name) + "Use", 0.5f);
  return go;
}

}  // namespace

engine::GameObject* BuildHealthPickup(engine::Transform* parent) {
  return BuildPickup<PowerupHealth>(kHealthPickupTemplate, parent);
}

engine::GameObject* BuildShieldPickup(engine::Transform* parent) {
  return BuildPickup<PowerupShield>(kShieldPickupTemplate, parent);
}

engine::GameObject* BuildBulletPickup(engine::Transform* parent) {
  return BuildPickup<PowerupBullet>(kBulletPickupTemplate, parent);
}

engine::GameObject* BuildTeamFlag(engine::Transform* parent, int teamIndex,
                                  engine::MaterialPtr baseMaterial) {
  // A non-zero index picks the second name, FlagTeam1, while the flag component below stores the
  // index as it was given.
  engine::GameObject* go = BuildPickup<CollectibleTeam>(kFlagTemplates[teamIndex != 0 ? 1 : 0], parent);
  auto* flag = go->GetComponent<CollectibleTeam>();
  flag->teamIndex = teamIndex;
  flag->baseMaterial = baseMaterial;
  engine::GameObject* cloth = engine::GameObject::Create("Cloth", &go->transform());
  // The flag's target is the cloth's renderer, not the one BuildPickup put on the root object.
  flag->targetRenderer = cloth->AddComponent<engine::MeshRenderer>(baseMaterial);
  return go;
}

void RegisterPickupTemplates(engine::World& world) {
  world.templates().Add(kHealthPickupTemplate, BuildHealthPickup);
  world.templates().Add(kShieldPickupTemplate, BuildShieldPickup);
  world.templates().Add(kBulletPickupTemplate, BuildBulletPickup);
  auto base = std::make_shared<engine::Material>("FlagBase");
  for (int team = 0; team < 2; ++team) {
    // team and base are captured by value because both locals are gone once this function returns.
    // The shared pointer keeps the single FlagBase material alive for both teams' builders.
    world.templates().Add(kFlagTemplates[team], [team, base](engine::Transform* parent) {
      return BuildTeamFlag(parent, team, base);
    });
  }
}

ObjectSpawner* AddObjectSpawner(const std::string& name, const engine::Vector3& position,
                                const std::string& templateName, int index, bool respawn, int respawnTime) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform().SetPosition(position);
  // Index 3 gives view id 903. Indices must be unique within a map and run from 0 to 98, because
  // 99 would land on the fixed id 999.
  go->AddComponent<net::NetworkView>()->SetViewId(ObjectSpawner::kFirstViewId + index);
  auto* spawner = go->AddComponent<ObjectSpawner>();
  spawner->templateObject = engine::World::Current().templates().Prefab(templateName);
  spawner->respawn = respawn;
  spawner->respawnTime = respawnTime;
  return spawner;
}

// The zone is handed a pointer to its flag spawner, so that spawner has to be added before the
// zone.
CollectibleZone* AddCollectibleZone(const std::string& name, const engine::Vector3& position, int teamIndex,
                                    ObjectSpawner* requireObject) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform().SetPosition(position);
  auto* trigger = go->AddComponent<engine::SphereCollider>();
  trigger->isTrigger = true;
  trigger->radius = kZoneRadius;
  auto* zone = go->AddComponent<CollectibleZone>();
  zone->teamIndex = teamIndex;
  zone->requireObject = requireObject;
  zone->scoreClip = engine::AudioClip::Make("CaptureScore", 1.0f);
  return zone;
}

}  // namespace brontel
