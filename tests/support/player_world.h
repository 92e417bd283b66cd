/*
 * Gives tank and projectile tests a fixture that owns a simulation and fills its devices with an
 * arena built in code. AddDevice registers the templates and the scene and prepares the profile;
 * the device then joins a room, and the arena is loaded after that, which is the order StartOnline
 * follows. The accessors enter the device's world through the simulation before they search for
 * objects or read an instance, because several worlds live in one process. What they return
 * belongs to that world and must not be mixed with another's.
 */
#pragma once

// Devices for the tank and projectile tests: a small arena scene with a match controller (two teams, eight
// spawn points, two team colours, the joystick pairs, the score labels, pools), a tank template with a
// turret, a muzzle and a plain-shell template, and a profile. One world offline or two worlds online in one
// room through the in-process hub.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/input/joystick.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/match/bot_spawner.h"
#include "game/match/bullet.h"
#include "game/match/player.h"
#include "game/match/pool_manager.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/ui_game.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "services/net/transform_sync.h"
#include "support/match_rooms.h"
#include "support/sim_fixture.h"
#include "support/simulation.h"

namespace brontel::testing {

inline constexpr const char* kArena = "Arena";
inline constexpr int kArenaIndex = 2;
inline constexpr const char* kTankTemplate = "Tank";
inline constexpr const char* kShellTemplate = "Shell";
inline const engine::Color kOwnColor = engine::Color::green();
inline const engine::Color kOtherColor = engine::Color::red();

// Team 0 spawns along x = -6 facing +x, team 1 along x = +6 facing -x; the slots of a team lie 3 apart in z.
inline engine::Vector3 SpawnPoint(int index) {
  // Whole division picks the team and the remainder the slot: index 5 is team 1, slot 1, at (6, 0,
  // 3). Indices run from 0 to 7; the yaw in AddArena splits them at 4 as well.
  const int team = index / 4;
  return {team == 0 ? -6.0f : 6.0f, 0.0f, static_cast<float>(index % 4) * 3.0f};
}

inline void AddArena(engine::World& world) {
  world.templates().Add(kShellTemplate, [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create(kShellTemplate, parent);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // Without gravity the shell keeps its height in flight, and as a trigger it reports what it
    // overlaps instead of pushing it.
    rb->useGravity = false;
    auto* col = go->AddComponent<engine::SphereCollider>();
    col->radius = 0.3f;
    col->isTrigger = true;
    go->AddComponent<Bullet>();
    return go;
  });
  world.templates().Add(kTankTemplate, [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create(kTankTemplate, parent);
    go->layer = engine::LayerMask::kPlayer;
    auto* view = go->AddComponent<net::NetworkView>();
    auto* sync = go->AddComponent<net::TransformSync>();
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // The arena has no floor, so a tank under gravity would drop away from its spawn height.
    // Frozen rotation keeps contacts from tipping or turning it.
    rb->useGravity = false;
    rb->freezeRotation = true;
    go->AddComponent<engine::SphereCollider>()->radius = 1.0f;
    auto* body = go->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("body"));
    auto* tank = go->AddComponent<Player>();
    // Every device builds the tank from this template, so owner and copies list the observed
    // components in the same order: the transform first, then the tank.
    view->AddObserved(sync);
    view->AddObserved(tank);
    auto* turret = engine::GameObject::Create("Turret", &go->transform());
    auto* muzzle = engine::GameObject::Create("ShotPos", &turret->transform());
    // As a child of the turret the muzzle turns with it. At 2 units forward, a shell of radius 0.3
    // begins at 1.7, outside the tank's own sphere of radius 1.
    muzzle->transform().SetLocalPosition({0.0f, 0.5f, 2.0f});
    auto* label = engine::GameObject::Create("Label", &go->transform());
    auto* bar = engine::GameObject::Create("HealthBar", &go->transform());
    auto* marker = engine::GameObject::Create("Marker", &go->transform());
    tank->maxHealth = 100;  // what copies divide by: the owner alone knows its real maximum
    tank->turret = &turret->transform();
    tank->shotPos = &muzzle->transform();
    tank->label = label->AddComponent<engine::TextMesh>();
    tank->healthSlider = bar->AddComponent<engine::Slider>();
    tank->renderers = {body};
    tank->minimapRenderers = {
        marker->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("m"))};
    // Looked up whenever a tank is built, not when the template is registered, so the shell
    // template must be present by then.
    tank->bullets = {engine::Templates::Get(kShellTemplate)};
    return go;
  });
  world.scenes().Register(kArena, kArenaIndex, [] {
    auto* pools = engine::GameObject::Create("Pools");
    pools->AddComponent<PoolManager>();
    auto* controller = engine::GameObject::Create("GameManager");
    auto* gm = controller->AddComponent<GameManager>();
    controller->AddComponent<BotSpawner>();
    gm->teams = {Team{"Blue"}, Team{"Red"}};
    gm->playerPrefabs = {kTankTemplate};
    // The colours come from the shared constants, so tests can compare a tank's material with
    // kOwnColor or kOtherColor.
    gm->teamMaterials = {std::make_shared<engine::Material>("own", kOwnColor),
                         std::make_shared<engine::Material>("other", kOtherColor)};
    for (int i = 0; i < 8; ++i) {
      auto* spawn = engine::GameObject::Create("Spawn" + std::to_string(i));
      spawn->transform().SetPosition(SpawnPoint(i));
      // The split at 4 must match the one in SpawnPoint. With only one of them changed, some tanks
      // would start with their backs to the other team.
      spawn->transform().SetRotation(engine::Quaternion::Euler(0.0f, i < 4 ? 90.0f : 270.0f, 0.0f));
      gm->spawns.emplace_back(&spawn->transform());
    }
    // The channel, not the object's name, decides which input a stick reads. The fixed and the
    // floating stick of a pair share one, so a single call to Stick feeds both.
    auto stick = [](const char* name, const char* channel) {
      auto* go = engine::GameObject::Create(name);
      auto* j = go->AddComponent<engine::FixedJoystick>();
      j->channel = channel;
      return j;
    };
    gm->moveJoyStick = stick("MoveFixed", "Move");
    gm->fireJoyStick = stick("FireFixed", "Fire");
    gm->moveFloatingJoyStick = stick("MoveFloating", "Move");
    gm->fireFloatingJoyStick = stick("FireFloating", "Fire");
    gm->scoreValue = engine::GameObject::Create("ScoreValue")->AddComponent<engine::Text>();
    gm->coinValue = engine::GameObject::Create("CoinValue")->AddComponent<engine::Text>();
    auto* hud = engine::GameObject::Create("HUD")->AddComponent<UIGame>();
    hud->spawnDelayText = engine::GameObject::Create("SpawnDelay")->AddComponent<engine::Text>();
    gm->ui = hud;
    // All four objects have the same name and start inactive; tell them apart through the
    // controller's fields.
    for (auto* window : {&gm->winWindow, &gm->loseWindow, &gm->winTank, &gm->loseTank}) {
      auto* go = engine::GameObject::Create("Result");
      go->SetActive(false);
      *window = go;
    }
  });
}

class PlayerWorlds : public ::testing::Test {
 protected:
  // A derived fixture can pass its own hub settings; by default the hub's standard ones apply.
  explicit PlayerWorlds(net::HubSettings hub = {}) : s(hub) {}

  sim::Simulation s;

  engine::World& AddDevice(const std::string& name, const std::function<void(UserData&)>& profileSetup = {}) {
    return s.AddWorld(name, [profileSetup](engine::World& w) {
      simtest::AddContent(w);
      AddArena(w);
      auto* go = w.CreateGameObject("UserData");
      // The profile is made before the arena is loaded and has to outlive that scene change.
      w.DontDestroyOnLoad(*go);
      auto* profile = go->AddComponent<UserData>();
      // The 100 health points equal the tank template's maxHealth, which copies divide by. The
      // caller's setup runs after these defaults and can therefore override each of them.
      profile->HP(100);
      profile->Attack(3);
      profile->SFX(0);
      if (profileSetup) profileSetup(*profile);
    });
  }
  net::NetworkClient& C(engine::World& w) { return s.client(w); }

  void JoinOffline(engine::World& w) { simtest::JoinOfflineMatchRoom(s, w); }

  void JoinOnline(engine::World& a, engine::World& b) { simtest::JoinOnlineMatchRoom(s, a, b); }

  // Only asks for the scene. Step the simulation before expecting the controller or a tank to
  // exist.
  void LoadArena(engine::World& w) {
    s.In(w, [&] { w.scenes().Load(kArena); });
  }

  // The tanks of a device, the local one first.
  std::vector<Player*> Tanks(engine::World& w) {
    std::vector<Player*> out;
    s.In(w, [&] {
      for (Player* p : engine::Object::FindObjectsOfType<Player>(true)) {
        // Own tanks go to the front and all others to the back, including one without a view. Own
        // relies on this order and looks at the first entry alone.
        if (p->GetView() != nullptr && p->GetView()->isMine())
          out.insert(out.begin(), p);
        else
          out.push_back(p);
      }
    });
    return out;
  }
  // Null when the device has no tank yet or holds only copies of others.
  Player* Own(engine::World& w) {
    auto tanks = Tanks(w);
    return !tanks.empty() && tanks[0]->GetView()->isMine() ? tanks[0] : nullptr;
  }
  Player* Other(engine::World& w) {
    for (Player* p : Tanks(w)) {
      if (!p->GetView()->isMine()) return p;
    }
    return nullptr;
  }
  GameManager* Gm(engine::World& w) {
    GameManager* gm = nullptr;
    s.In(w, [&] { gm = GameManager::instance.get().get(); });
    return gm;
  }
  UserData* Profile(engine::World& w) {
    UserData* p = nullptr;
    s.In(w, [&] { p = UserData::instance.get().get(); });
    return p;
  }
  // Reads the health through the tank's view as this device knows it, so owner and copy can be
  // compared. The tank must come from the same world.
  int Health(engine::World& w, Player* tank) {
    int h = 0;
    s.In(w, [&] { h = PlayerExtensions::GetHealth(tank->GetView()); });
    return h;
  }
  // Needs no scope, since the input state is fetched for the world given. The arena's channels are
  // "Move" and "Fire".
  void Stick(engine::World& w, const char* channel, engine::Vector2 direction) {
    engine::InputState::Of(w).SetStick(channel, direction);
  }

  // Two online devices in the arena, each with its tank and a copy of the other's.
  void StartOnline(engine::World& a, engine::World& b) {
    JoinOnline(a, b);
    LoadArena(a);
    LoadArena(b);
    // Two tanks on each device means its own and the other's copy. A timeout ends only this
    // function, so a test that must not go on has to check for the fatal failure itself.
    ASSERT_TRUE(s.StepUntil([&] { return Tanks(a).size() == 2 && Tanks(b).size() == 2; }));
    s.Step(5);
  }
};

}  // namespace brontel::testing
