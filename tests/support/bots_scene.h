#pragma once

// A map for the pick-up and bot tests: the match controller's test map (eight spawn points at (10 i, 0, 5)),
// in capture mode, with pools, a floor carrying the navigation mesh, the pick-up spawners and the two capture
// zones. Tanks get a trigger-ready body here, since contacts need one side to move with a rigid body.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/match/collectible.h"
#include "game/match/collectible_team.h"
#include "game/match/collectible_zone.h"
#include "game/match/object_spawner.h"
#include "game/match/pickup_templates.h"
#include "game/match/player.h"
#include "game/match/pool_manager.h"
#include "game/network/game_manager.h"
#include "support/match_scene.h"
#include "support/match_world.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "services/net/transform_sync.h"

namespace brontel::testing {

inline constexpr const char* kBodyTank = "BodyTank";
inline constexpr const char* kPickupMap = "PickupMap";
inline constexpr int kPickupMapIndex = 3;

// Spawner and zone placement, away from the spawn points.
inline const engine::Vector3 kHealthAt{0.0f, 0.0f, -10.0f};
inline const engine::Vector3 kShieldAt{10.0f, 0.0f, -10.0f};
inline const engine::Vector3 kBulletAt{20.0f, 0.0f, -10.0f};
inline const engine::Vector3 kFlagAt[2] = {{-20.0f, 0.0f, -20.0f}, {-40.0f, 0.0f, -20.0f}};
inline const engine::Vector3 kZoneAt[2] = {{-20.0f, 0.0f, -30.0f}, {-40.0f, 0.0f, -30.0f}};
inline constexpr int kHealthRespawn = 10;
inline constexpr int kFlagRespawn = 5;

// Gives a tank object the solid sphere and kinematic body of a real tank on the "Player" layer.
inline void AddTankBody(engine::GameObject& go) {
  go.layer = engine::LayerMask::kPlayer;
  go.AddComponent<engine::SphereCollider>()->radius = 0.5f;
  auto* body = go.AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

inline void BuildPickupMap() {
  BuildTestMap();
  GameManager* gm = engine::Object::FindObjectOfType<GameManager>(true);
  gm->playerPrefabs = {kBodyTank};
  gm->gameMode = GameMode::CTF;
  for (int t = 0; t < 2; ++t)
    gm->teams[static_cast<std::size_t>(t)].material =
        std::make_shared<engine::Material>("Team" + std::to_string(t));
  Make("Pools")->AddComponent<PoolManager>();
  engine::GameObject* floor = Make("Floor");
  floor->transform().SetPosition({0.0f, -0.5f, 0.0f});
  floor->AddComponent<engine::BoxCollider>()->size = {160.0f, 1.0f, 160.0f};
  floor->AddComponent<engine::NavMeshSurface>();
  AddObjectSpawner("HealthSpawner", kHealthAt, kHealthPickupTemplate, 0, true, kHealthRespawn);
  AddObjectSpawner("ShieldSpawner", kShieldAt, kShieldPickupTemplate, 1, false, 0);
  AddObjectSpawner("BulletSpawner", kBulletAt, kBulletPickupTemplate, 2, true, 3);
  ObjectSpawner* flags[2];
  for (int t = 0; t < 2; ++t)
    flags[t] = AddObjectSpawner("FlagSpawner" + std::to_string(t), kFlagAt[t], kFlagTemplates[t], 3 + t, true,
                                kFlagRespawn);
  for (int t = 0; t < 2; ++t) AddCollectibleZone("Zone" + std::to_string(t), kZoneAt[t], t, flags[t]);
}

// The test map content plus the body tank, the pick-up templates and the pick-up map.
inline void AddBotsContent(engine::World& world) {
  AddMatchContent(world);
  RegisterPickupTemplates(world);
  world.templates().Add(kBodyTank, [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create(kBodyTank, parent);
    auto* view = go->AddComponent<net::NetworkView>();
    view->AddObserved(go->AddComponent<net::TransformSync>());
    go->AddComponent<engine::Animator>(Triggers({"Init"}));
    AddTankBody(*go);
    go->AddComponent<Player>();
    return go;
  });
  world.scenes().Register(kPickupMap, kPickupMapIndex, BuildPickupMap);
}

struct PickupWorlds : MatchWorlds {
  engine::World& AddPickupDevice(const std::string& name) { return AddDevice(name, AddBotsContent); }

  GameManager* GM(engine::World& w) { return GameManager::instance.In(w).get(); }

  // Loads a map and returns once its first frame has run (plus `extraFrames`).
  void LoadMap(engine::World& w, int buildIndex = kPickupMapIndex, int extraFrames = 2) {
    s.In(w, [&] { C(w).LoadLevel(buildIndex); });
    ASSERT_TRUE(s.StepUntil([&] { return GM(w) != nullptr && GM(w)->networkView; }));
    s.Step(extraFrames);
  }

  template <class T>
  T* Find(engine::World& w, const std::string& name) {
    engine::World::Scope scope(w);
    engine::GameObject* go = engine::GameObject::Find(name);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
  }
  ObjectSpawner* Spawner(engine::World& w, const std::string& name) { return Find<ObjectSpawner>(w, name); }

  // The tank owned by the member `actor` as this device holds it.
  engine::GameObject* TankOf(engine::World& w, std::int32_t actor) {
    engine::GameObject* found = nullptr;
    w.ForEachObject([&](engine::GameObject& go) {
      auto* view = go.GetComponent<net::NetworkView>();
      if (go.name == kBodyTank && view != nullptr && view->ownerActorNr() == actor) found = &go;
      return found == nullptr;
    });
    return found;
  }
  engine::GameObject* LocalTank(engine::World& w) { return TankOf(w, C(w).localPlayer().actorNumber()); }

  // Moves a tank on its own device and lets the copies follow until the copy on `observer` is there too.
  void Drive(engine::World& owner, engine::GameObject* tank, const engine::Vector3& to,
             engine::World* observer = nullptr) {
    const std::int32_t actor = C(owner).localPlayer().actorNumber();
    s.In(owner, [&] { tank->transform().SetPosition(to); });
    if (observer == nullptr || observer == &owner) {
      s.Step(3);
      return;
    }
    ASSERT_TRUE(s.StepUntil([&] {
      engine::GameObject* copy = TankOf(*observer, actor);
      return copy != nullptr && (copy->transform().position() - to).magnitude() < 0.05f;
    }));
    s.Step(2);
  }

  // Online: `a` creates the room and loads the map; `b` joins later and follows through scene
  // synchronisation (call JoinSecond when wanted).
  void StartMaster(engine::World& a, int buildIndex = kPickupMapIndex) {
    s.In(a, [&] {
      a.prefs().SetInt("VX_networkMode", 0);
      C(a).SetNickName("a");
      C(a).SetAutomaticallySyncScene(true);
      C(a).ConnectUsingSettings();
    });
    ASSERT_TRUE(s.StepUntil([&] { return C(a).inRoom(); }));
    s.In(a, [&] { C(a).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 0}}}); });
    LoadMap(a, buildIndex);
  }
  void JoinSecond(engine::World& b) {
    s.In(b, [&] {
      b.prefs().SetInt("VX_networkMode", 0);
      C(b).SetNickName("b");
      C(b).SetAutomaticallySyncScene(true);
      C(b).ConnectUsingSettings();
    });
    ASSERT_TRUE(s.StepUntil([&] { return C(b).inRoom() && GM(b) != nullptr && GM(b)->networkView; }));
    s.Step(5);
  }
};

}  // namespace brontel::testing
