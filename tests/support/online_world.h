#pragma once

// Devices for the online tests: worlds on the in-process room server, each with a profile, the lobby's start
// objects in a scene "Lobby" (0) and five small map scenes "Map1".."Map5" (1..5), and one backend service
// shared by every device (embedded, on a real SQLite file).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/match/object_spawner.h"
#include "game/match/player.h"
#include "game/network/lobby_start_objects.h"
#include "game/network/network_manager_custom.h"
#include "game/network/ui_main.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/user.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "support/profile_world.h"
#include "support/simulation.h"

namespace brontel::testing {

inline constexpr const char* kTestTank = "TestTank";
inline constexpr const char* kMapMarker = "MapMarker";
inline constexpr const char* kSpawnerName = "FlagSpawner";

// Hears the remote calls sent on a spawner's view.
class SpawnerCalls : public engine::ComponentOf<SpawnerCalls, net::NetworkBehaviour> {
 public:
  std::vector<engine::Vector3> drops;
  int pickups = 0;
  SpawnerCalls() { Init(); }
  SpawnerCalls(const SpawnerCalls& other) : engine::ComponentOf<SpawnerCalls, net::NetworkBehaviour>(other) {
    Init();
  }
  void Drop(engine::Vector3 position) { drops.push_back(position); }
  void Pickup(std::int16_t) { ++pickups; }

 private:
  void Init() {
    Rpc("Drop", &SpawnerCalls::Drop);
    Rpc("Pickup", &SpawnerCalls::Pickup);
  }
};

// Records the order of the property changes this device hears of.
class PropertyLog : public engine::ComponentOf<PropertyLog, net::NetworkCallbacks> {
 public:
  std::vector<std::string> events;
  void OnRoomPropertiesUpdate(const net::Table& changed) override {
    for (const auto& [key, value] : changed) events.push_back("room:" + key);
  }
  void OnPlayerPropertiesUpdate(net::RoomPlayer target, const net::Table& changed) override {
    for (const auto& [key, value] : changed)
      events.push_back("player" + std::to_string(target.actorNumber()) + ":" + key);
  }
  std::ptrdiff_t Count(const std::string& e) const { return std::count(events.begin(), events.end(), e); }
  std::ptrdiff_t IndexOf(const std::string& e) const {
    auto it = std::find(events.begin(), events.end(), e);
    return it == events.end() ? -1 : it - events.begin();
  }
};

struct DeviceProfile {
  std::string name;
  int level = 1;
  std::string country;
  bool presetName = true;  // false: a first launch, without "PlayerName"
  bool withMaps = true;    // false: the map scenes are missing, so a start never leaves the lobby
};

class OnlineWorlds : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;
  OnlineWorlds() = default;
  explicit OnlineWorlds(net::HubSettings hub) : s(hub) {}

  sim::Simulation s;
  TempDir dir;
  std::shared_ptr<SwitchableTransport> backendService;
  std::int64_t clockMs = 1'700'000'000'000;
  int connects = 0;                                              // links the devices' clients asked for
  std::vector<std::pair<std::string, std::uint16_t>> addresses;  // where they asked to go

  // A device in the lobby, its profile written into its preferences before anything reads them.
  // `before` runs in the device's scope before the lobby is built (settings, preferences).
  engine::World& AddDevice(const DeviceProfile& profile,
                           const std::function<void(engine::World&)>& before = {}) {
    engine::World& w = s.AddWorld(profile.name, [&](engine::World& world) {
      if (before) before(world);
      engine::Prefs& prefs = world.prefs();
      if (profile.presetName) prefs.SetString("PlayerName", profile.name);
      prefs.SetInt("Level", profile.level);
      prefs.SetString("CountryCode", profile.country);
      net::NetworkClient::Of(world).SetConnector([this](const std::string& address, std::uint16_t port) {
        ++connects;
        addresses.emplace_back(address, port);
        return s.hub().Connect();
      });
      engine::GameObject* profileObject = world.CreateGameObject("UserData");
      profileObject->AddComponent<UserData>();
      world.DontDestroyOnLoad(*profileObject);
      engine::GameObject* logObject = world.CreateGameObject("PropertyLog");
      logObject->AddComponent<PropertyLog>();
      world.DontDestroyOnLoad(*logObject);
      RegisterContent(world, profile.withMaps);
      world.scenes().Load("Lobby");
    });
    s.Step(2);  // the lobby loads at the end of the first frame and starts at the next
    return w;
  }

  static void RegisterContent(engine::World& world, bool withMaps = true) {
    world.scenes().Register("Lobby", 0, [] { BuildLobbyStartObjects(); });
    for (int i = 1; withMaps && i <= 5; ++i) {
      world.scenes().Register("Map" + std::to_string(i), i, [] {
        engine::GameObject::Create(kMapMarker);
        // A flag spawner's view; its own behaviour stays off, a recorder hears its calls.
        engine::GameObject* spawner = engine::GameObject::Create(kSpawnerName);
        spawner->AddComponent<net::NetworkView>()->SetViewId(ObjectSpawner::kFirstViewId);
        spawner->AddComponent<ObjectSpawner>()->SetEnabled(false);
        spawner->AddComponent<SpawnerCalls>();
      });
    }
    // A tank: its view and a Player that stays switched off (these tests do not drive tanks).
    world.templates().Add(kTestTank, [](engine::Transform* parent) {
      auto* go = engine::GameObject::Create(kTestTank, parent);
      go->AddComponent<net::NetworkView>();
      go->AddComponent<Player>()->SetEnabled(false);
      return go;
    });
  }

  // A signed-in backend user on `w`, all devices sharing one service.
  void SignIn(engine::World& w, const std::string& recordName) {
    if (!backendService)
      backendService =
          std::make_shared<SwitchableTransport>(dir.path / "backend.sqlite", [this] { return ++clockMs; });
    backend::BackendClient* client = nullptr;
    s.In(w, [&] {
      backend::BackendClientConfig config;
      config.dataDir = dir.path / w.name();
      config.transport = backendService;
      config.registerForPush = false;
      client = &backend::BackendClient::Install(w, config);
      auto user = backend::User::New(w.name(), w.name() + "@mail.test", "pass-1234");
      user->Set("PlayerName", backend::Value(recordName));
      client->SignUp(user, {});
    });
    for (int i = 0; i < 20000 && client->InFlight() > 0; ++i) {
      s.Step();
      if (client->InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(client->IsSignedIn()) << w.name() << " could not sign in";
  }

  net::NetworkClient& C(engine::World& w) { return s.client(w); }

  template <class T>
  T* Find(engine::World& w) {
    engine::World::Scope scope(w);
    return engine::Object::FindObjectOfType<T>(true);
  }
  UIMain& Main(engine::World& w) { return *Find<UIMain>(w); }
  PropertyLog& Props(engine::World& w) { return *Find<PropertyLog>(w); }
  int SceneIndex(engine::World& w) { return w.scenes().activeScene().buildIndex; }
  bool InMap(engine::World& w) {
    const int index = SceneIndex(w);
    return index >= 1 && index <= 5 && !w.scenes().loadPending();
  }

  // A player property of `actor` as `w` last heard of it.
  const net::Value* PlayerProp(engine::World& w, std::int32_t actor, const std::string& key) {
    net::RoomPlayer player = C(w).GetPlayer(actor);
    return player ? player.customProperties().Find(key) : nullptr;
  }
  const net::Value* RoomProp(engine::World& w, const std::string& key) {
    net::Room* room = C(w).currentRoom();
    return room != nullptr ? room->customProperties().Find(key) : nullptr;
  }
};

inline std::optional<int> Byte(const net::Value* v) {
  if (v == nullptr) return std::nullopt;
  if (const auto* b = v->GetIf<std::uint8_t>()) return *b;
  return std::nullopt;
}
inline std::optional<int> Int(const net::Value* v) {
  if (v == nullptr) return std::nullopt;
  if (const auto* i = v->GetIf<std::int32_t>()) return *i;
  return std::nullopt;
}
inline std::optional<std::string> Text(const net::Value* v) {
  if (v == nullptr) return std::nullopt;
  if (const auto* t = v->GetIf<std::string>()) return *t;
  return std::nullopt;
}

}  // namespace brontel::testing
