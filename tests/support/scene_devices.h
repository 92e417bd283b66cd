#pragma once

// Devices running the game's own scenes on the simulation harness: each world registers the lobby, the five
// maps and the templates, carries a matchmaking manager and a profile, and joins a room offline or, with a
// second device, online through the in-process hub.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "game/match/bot_spawner.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/profile/user_data.h"
#include "game/scenes/map_layouts.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/scene_registry.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "support/match_rooms.h"
#include "support/sim_fixture.h"
#include "support/simulation.h"

namespace brontel::testing {

class SceneDevices : public ::testing::Test {
 protected:
  sim::Simulation s;
  // Off: the maps' bot spawners get no bot template, so a match holds the players' tanks alone.
  bool withBots = true;

  engine::World& AddDevice(const std::string& name, const std::function<void(UserData&)>& profileSetup = {}) {
    const bool bots = withBots;
    return s.AddWorld(name, [profileSetup, bots](engine::World& w) {
      RegisterScenes(w);
      if (!bots) {
        engine::World* target = &w;
        for (int i = 0; i < kMapCount; ++i) {
          const MapLayout* layout = &MapLayouts()[static_cast<std::size_t>(i)];
          w.scenes().Register(layout->sceneName, kFirstMapBuildIndex + i, [target, layout] {
            BuildMapScene(*target, *layout);
            engine::Object::FindObjectOfType<BotSpawner>(true)->prefabs.clear();
          });
        }
      }
      engine::GameObject* manager = w.CreateGameObject("Manager");
      manager->AddComponent<net::NetworkView>()->SetViewId(simtest::kManagerView);
      manager->AddComponent<simtest::Manager>();
      w.DontDestroyOnLoad(*manager);
      engine::GameObject* profileObject = w.CreateGameObject("UserData");
      w.DontDestroyOnLoad(*profileObject);
      UserData* profile = profileObject->AddComponent<UserData>();
      profile->HP(100);
      profile->Attack(3);
      profile->SFX(1);
      profile->Background(1);
      if (profileSetup) profileSetup(*profile);
    });
  }
  net::NetworkClient& C(engine::World& w) { return s.client(w); }

  void JoinOffline(engine::World& w) { simtest::JoinOfflineMatchRoom(s, w); }

  // Both devices in one room, the first the master client, with the scene synchronisation on.
  void JoinOnline(engine::World& a, engine::World& b) { simtest::JoinOnlineMatchRoom(s, a, b, true); }

  template <class T>
  T* Find(engine::World& w) {
    T* found = nullptr;
    s.In(w, [&] { found = engine::Object::FindObjectOfType<T>(true); });
    return found;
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
  // The players' tanks of a device (bots left out), the one it controls first.
  std::vector<Player*> Tanks(engine::World& w) {
    std::vector<Player*> out;
    s.In(w, [&] {
      for (Player* p : engine::Object::FindObjectsOfType<Player>(true)) {
        if (dynamic_cast<PlayerBot*>(p) != nullptr) continue;
        if (p->GetView() != nullptr && p->GetView()->isMine())
          out.insert(out.begin(), p);
        else
          out.push_back(p);
      }
    });
    return out;
  }
  // The bots a device holds.
  std::vector<PlayerBot*> Bots(engine::World& w) {
    std::vector<PlayerBot*> out;
    s.In(w, [&] { out = engine::Object::FindObjectsOfType<PlayerBot>(true); });
    return out;
  }
  int Team(engine::World& w, Player* tank) {
    int team = -1;
    s.In(w, [&] { team = PlayerExtensions::GetTeam(tank->GetView()); });
    return team;
  }
  void Stick(engine::World& w, const char* channel, engine::Vector2 direction) {
    engine::InputState::Of(w).SetStick(channel, direction);
  }
};

}  // namespace brontel::testing
