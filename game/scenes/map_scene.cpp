#include "game/scenes/map_scene.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/match/boom.h"
#include "game/match/bot_spawner.h"
#include "game/match/bot_template.h"
#include "game/match/cannon_turret.h"
#include "game/match/pickup_templates.h"
#include "game/match/pool_manager.h"
#include "game/match/rain.h"
#include "game/match/top_down_camera.h"
#include "game/network/game_manager.h"
#include "game/network/network_scene.h"
#include "game/scenes/persistent_objects.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/scenery.h"
#include "game/scenes/templates.h"
#include "services/net/network_view.h"

namespace brontel {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
namespace assets = scene_assets;

namespace {

constexpr float kWallHeight = 3.0f;
constexpr int kHealthRespawnSeconds = 15;
constexpr int kShieldRespawnSeconds = 20;
constexpr int kBulletRespawnSeconds = 10;
constexpr int kFlagRespawnSeconds = 10;
// Layer of the respawn markers, hidden from the match camera once a match is over.
constexpr int kRespawnLayer = 9;

GameObject* Box(const std::string& name, Vector3 center, Vector3 size, engine::Color color,
                engine::Transform* parent) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform().SetPosition(center);
  object->AddComponent<engine::BoxCollider>()->size = size;
  object->AddComponent<engine::MeshRenderer>()->SetMaterial(assets::NewMaterial(name + "Mat", color));
  return object;
}

constexpr float kFloorDepth = 10.0f;

void BuildArena(const MapLayout& layout) {
  GameObject* arena = GameObject::Create("Arena");
  const float h = layout.halfSize;
  // A deep slab: a tank squeezed between a bot and a wall may be pressed a unit into the floor, and the floor
  // must push it back up, never out through its underside.
  Box("Floor", Vector3(0, -kFloorDepth / 2, 0), Vector3(2 * h, kFloorDepth, 2 * h), engine::Color::gray(),
      &arena->transform());
  const engine::Color wall{0.45f, 0.4f, 0.35f, 1.0f};
  Box("WallNorth", Vector3(0, kWallHeight / 2, h + 0.5f), Vector3(2 * h + 2, kWallHeight, 1), wall,
      &arena->transform());
  Box("WallSouth", Vector3(0, kWallHeight / 2, -h - 0.5f), Vector3(2 * h + 2, kWallHeight, 1), wall,
      &arena->transform());
  Box("WallEast", Vector3(h + 0.5f, kWallHeight / 2, 0), Vector3(1, kWallHeight, 2 * h), wall,
      &arena->transform());
  Box("WallWest", Vector3(-h - 0.5f, kWallHeight / 2, 0), Vector3(1, kWallHeight, 2 * h), wall,
      &arena->transform());
  int n = 0;
  for (const WallBox& obstacle : layout.obstacles) {
    Box("Obstacle" + std::to_string(n++), obstacle.center, obstacle.size, wall, &arena->transform());
  }
  // The bots drive on a mesh baked from the floor, the walls and obstacles cut out of it (built once the
  // scene stands).
  arena->AddComponent<engine::NavMeshSurface>();
}

// The pick-ups: the three power-ups on every map, and on a capture-mode map each team's flag with its capture
// zone. Spawner indices (hence scene view ids) follow this order on every peer.
void BuildPickups(const MapLayout& layout) {
  AddObjectSpawner("HealthSpawner", layout.powerups[0], kHealthPickupTemplate, 0, true,
                   kHealthRespawnSeconds);
  AddObjectSpawner("ShieldSpawner", layout.powerups[1], kShieldPickupTemplate, 1, true,
                   kShieldRespawnSeconds);
  AddObjectSpawner("BulletSpawner", layout.powerups[2], kBulletPickupTemplate, 2, true,
                   kBulletRespawnSeconds);
  if (layout.gameMode != GameMode::CTF) return;
  ObjectSpawner* flags[2];
  for (int t = 0; t < 2; ++t) {
    flags[t] = AddObjectSpawner("FlagSpawner" + std::to_string(t), layout.flags[static_cast<std::size_t>(t)],
                                kFlagTemplates[t], 3 + t, true, kFlagRespawnSeconds);
  }
  for (int t = 0; t < 2; ++t) {
    CollectibleZone* zone = AddCollectibleZone("CaptureZone" + std::to_string(t),
                                               layout.zones[static_cast<std::size_t>(t)], t, flags[t]);
    zone->scoreClip = assets::Clip("CaptureScore");
  }
}

// A rain volume over the whole map: the first tank inside starts the rain sound.
void BuildRain(const MapLayout& layout) {
  GameObject* rain = GameObject::Create("Rain");
  // Line casts (the bots' sight, the aiming line) pass through the volume.
  rain->layer = engine::LayerMask::kIgnoreRaycast;
  rain->transform().SetPosition(Vector3(0, 1.5f, 0));
  auto* volume = rain->AddComponent<engine::BoxCollider>();
  volume->isTrigger = true;
  volume->size = Vector3(2 * layout.halfSize, 3, 2 * layout.halfSize);
  rain->AddComponent<Rain>();
  GameObject* drops = GameObject::Create("RainDrops", &rain->transform());
  drops->transform().SetLocalPosition(Vector3(0, 20, 0));
  auto* particles = drops->AddComponent<engine::ParticleSystem>();
  particles->main.loop = true;
}

// A scenery cannon: turret, barrel and muzzle; it aims at "TargetMouse" and fires on "Fire1", neither of
// which exists on a phone, so it stands as a prop.
void BuildTurret(const MapLayout& layout, engine::World& world) {
  GameObject* base = Box("CannonTurret", layout.turretAt + Vector3(0, 0.5f, 0), Vector3(2, 1, 2),
                         engine::Color::gray(), nullptr);
  GameObject* turret = GameObject::Create("Turret", &base->transform());
  turret->transform().SetLocalPosition(Vector3(0, 1, 0));
  GameObject* barrel = GameObject::Create("Barrel", &turret->transform());
  barrel->transform().SetLocalPosition(Vector3(0, 0.3f, 0));
  barrel->AddComponent<engine::MeshRenderer>()->SetMaterial(
      assets::NewMaterial("BarrelMat", engine::Color::gray()));
  GameObject* gunEnd = GameObject::Create("GunEnd", &barrel->transform());
  gunEnd->transform().SetLocalPosition(Vector3(0, 0, 1.5f));
  GameObject* smoke = GameObject::Create("BarrelSmoke", &gunEnd->transform());
  auto* smokeParticles = smoke->AddComponent<engine::ParticleSystem>();
  smokeParticles->main.playOnAwake = false;
  smokeParticles->main.loop = false;
  auto* cannon = base->AddComponent<CannonTurret>();
  cannon->Turret = &turret->transform();
  cannon->Barrel = &barrel->transform();
  cannon->GunEnd = &gunEnd->transform();
  cannon->m_smokeBarrel = smokeParticles;
  cannon->m_AudioSource = base->AddComponent<engine::AudioSource>();
  cannon->soundFire = assets::Clip("CannonFire");
  cannon->tankDead = assets::Clip("Explosion");
  // A muzzle blast on demand, for an animation event of the prop.
  auto* boom = base->AddComponent<Boom>();
  boom->boomObject = world.templates().Prefab(kShellExplosionEffect);
  boom->boomDummy = &gunEnd->transform();
  if (GameObject* shell = world.templates().Prefab(kCannonShellTemplate))
    cannon->shell = shell->GetComponent<engine::Rigidbody>();
}

void BuildTeams(GameManager& game, const MapLayout& layout) {
  GameObject* spawnRoot = GameObject::Create("Spawns");
  for (std::size_t i = 0; i < layout.spawns.size(); ++i) {
    GameObject* spawn = GameObject::Create("Spawn" + std::to_string(i), &spawnRoot->transform());
    spawn->transform().SetPosition(layout.spawns[i]);
    // Each side faces the other across the map.
    spawn->transform().SetRotation(Quaternion::Euler(0, i < 4 ? 90.0f : 270.0f, 0));
    GameObject* marker = GameObject::Create("RespawnMarker", &spawn->transform());
    marker->layer = kRespawnLayer;
    game.spawns.emplace_back(&spawn->transform());
  }
  const engine::Color colors[2] = {layout.team0Color, layout.team1Color};
  const char* names[2] = {"Blue", "Red"};
  for (int t = 0; t < 2; ++t) {
    engine::MaterialPtr material = assets::NewMaterial(std::string("Team") + names[t], colors[t]);
    game.teamMaterials.push_back(material);
    Team team;
    team.name = names[t];
    team.material = material;
    team.spawn = game.spawns[static_cast<std::size_t>(4 * t)];
    for (int s = 0; s < 4; ++s) team.spawns.push_back(game.spawns[static_cast<std::size_t>(4 * t + s)]);
    team.colorIdx = t;
    game.teams.push_back(team);
  }
}

void BuildCameras(GameManager& game) {
  GameObject* main = GameObject::Create("Main Camera");
  main->SetTag(engine::Camera::kMainCameraTag);
  main->transform().SetPosition(Vector3(0, 18, -14));
  auto* camera = main->AddComponent<engine::Camera>();
  camera->fieldOfView = 6.5f;
  // The rig's zoom range (3 to 10) is a view half-height of the map: the match is seen from above without
  // perspective, as on the phone.
  camera->orthographic = true;
  camera->orthographicSize = 9.0f;
  auto* rig = main->AddComponent<TopDownCamera>();
  rig->height = 18.0f;
  rig->depth = 14.0f;
  rig->yTargetOffset = 1.0f;
  // The pivot would log every frame with panning on; the match has no panning.
  rig->panningEnabled = false;
  rig->respawnMask = 1 << kRespawnLayer;
  game.mainCamera = main;

  GameObject* result = GameObject::Create("GameoverCamera");
  result->transform().SetPosition(Vector3(0, 100, -10));
  result->AddComponent<engine::Camera>()->depth = 1.0f;
  result->SetActive(false);
  game.gameoverCamera = result;
}

// What a match makes in bursts (shells and effects past their pools' size in a fight, score texts, coins)
// is copied ahead into spares, and storage for routines is kept, so that a fight takes no allocation. The
// numbers are the peaks of busy matches with a margin; past them copies are made as needed.
void KeepSpares(engine::World& world) {
  struct Stock {
    const char* name;
    int count;
  };
  static constexpr Stock kCopies[] = {
      {kBulletTemplates[0], 16},   {kBotShellTemplate, 48},   {kShotEffect, 16},  {kHitEffect, 24},
      {kShellExplosionEffect, 48}, {kTankExplosionEffect, 8}, {kSoundPlayer, 24}, {kFloatingText, 128},
  };
  for (const Stock& stock : kCopies) {
    if (GameObject* prefab = world.templates().Prefab(stock.name))
      world.KeepSpareCopies(*prefab, stock.count);
  }
  world.KeepSpareBuilds(kCoinTemplate, 128);
  // The pooled copies of a fight each wait out their time in a routine.
  engine::RoutineScheduler::ReserveFrames(256);
}

}  // namespace

void BuildMapScene(engine::World& world, const MapLayout& layout) {
  EnsurePersistentObjects(world);
  GameObject::Create("PoolManager")->AddComponent<PoolManager>();
  // The plain shells of the players and of the bots are the busiest pools; the others grow on first use.
  for (const char* name : {kBulletTemplates[0], kBotShellTemplate}) {
    GameObject* shells = GameObject::Create(std::string("Pool ") + name);
    Pool* shellPool = shells->AddComponent<Pool>();
    shellPool->templateObject = world.templates().Prefab(name);
    shellPool->preLoad = 8;
  }

  KeepSpares(world);
  BuildArena(layout);

  GameObject* controller = GameObject::Create("GameManager");
  controller->AddComponent<net::NetworkView>()->SetViewId(GameManager::kViewId);
  controller->AddComponent<engine::AudioSource>();
  GameManager* game = controller->AddComponent<GameManager>();
  controller->AddComponent<BotSpawner>()->prefabs = {world.templates().Prefab(kBotTemplate)};
  game->gameMode = layout.gameMode;
  game->friendlyFire = layout.friendlyFire;
  game->playerPrefabs = {kTankTemplate};
  BuildTeams(*game, layout);
  BuildCameras(*game);
  BuildPickups(layout);
  if (layout.hasRain) BuildRain(layout);
  if (layout.hasTurret) BuildTurret(layout, world);
  BuildScenery(world, layout);
  // The scene's own view holder (fixed id 9999).
  GameObject::Create("NetworkScene")->AddComponent<NetworkScene>();

  game->clickSfx = assets::Clip("Click");
  game->weaponClickSfx = assets::Clip("WeaponClick");
  game->thunderSfx = assets::Clip("Thunder");
  game->readySfx = assets::Clip("Ready");
  game->rainSfx = assets::Clip("Rain");
  game->winSfx = assets::Clip("WinSfx");
  game->loseSfx = assets::Clip("LoseSfx");
  game->coinPickSfx = assets::Clip("CoinPick");
  game->winMusic = assets::Clip("WinMusic");
  game->loseMusic = assets::Clip("LoseMusic");
  game->coinPrefab = kCoinTemplate;

  BuildMatchHud(world, *game);
}

}  // namespace brontel
