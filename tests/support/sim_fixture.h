/*
 * Gives a simulated world enough content to go through matchmaking, load a map and exchange remote
 * calls. AddContent registers the scenes and the template, then creates the Manager, whose
 * callbacks drive the flow: reaching the master server starts a random join, and a failed join
 * creates a room. Callbacks and received calls leave their trace in plain fields (events, orders,
 * calls, started), which a test reads after stepping the simulation. Remote calls are bound by
 * name in the constructors, so sender and receiver must use the same string.
 */
#pragma once

// Small scene content for the online tests: a persistent manager that runs the usual matchmaking flow and
// records the service's callbacks, a tank template with remote calls and a state stream, and a map scene
// whose controller adds its fixed view at its first frame.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "services/net/transform_sync.h"
#include "support/simulation.h"

namespace simtest {

// SceneDevices puts its manager on this id too, so the managers of different devices share one
// view.
inline constexpr int kManagerView = 500;

class Manager : public engine::ComponentOf<Manager, net::NetworkCallbacks> {
 public:
  // Read when the master server is reached; clear it before then to keep the device out of a room.
  bool autoJoin = true;
  bool destroyLeavers = true;
  std::uint8_t maxPlayers = 4;
  std::vector<std::string> events;
  std::vector<std::pair<std::int32_t, std::int32_t>> orders;  // (value, sender actor) of "Order" calls

  Manager() { Rpc("Order", &Manager::Order); }

  net::NetworkClient& client() const { return net::NetworkClient::Of(world()); }
  void Order(std::int32_t value, const net::NetworkMessageInfo& info) {
    orders.emplace_back(value, info.sender.actorNumber());
  }
  // Compares whole entries, so an event with a suffix needs it too: "left:2" matches, "left" alone
  // does not.
  bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

  void OnConnected() override { events.push_back("connected"); }
  void OnConnectedToMaster() override {
    events.push_back("master");
    if (autoJoin) client().JoinRandomRoom();
  }
  // maxPlayers is read here, so changing it after the room is created has no effect on that room.
  // With cleanupCacheOnLeave off, removing a leaver's objects falls to OnPlayerLeftRoom.
  void OnJoinRandomFailed(short, const std::string&) override {
    events.push_back("randomfailed");
    net::RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.cleanupCacheOnLeave = false;
    client().CreateRoom("", options);
  }
  void OnCreateRoomFailed(short code, const std::string&) override {
    events.push_back("createfailed:" + std::to_string(code));
  }
  void OnJoinRoomFailed(short code, const std::string&) override {
    events.push_back("joinfailed:" + std::to_string(code));
  }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnLeftRoom() override { events.push_back("leftroom"); }
  void OnPlayerEnteredRoom(net::RoomPlayer p) override {
    events.push_back("entered:" + std::to_string(p.actorNumber()));
  }
  // Each device still in the room notes the departure, but only the master client destroys the
  // leaver's objects, and only while destroyLeavers is set.
  void OnPlayerLeftRoom(net::RoomPlayer p) override {
    events.push_back("left:" + std::to_string(p.actorNumber()));
    if (destroyLeavers && client().isMasterClient()) client().DestroyPlayerObjects(p);
  }
  void OnMasterClientSwitched(net::RoomPlayer p) override {
    events.push_back("switch:" + std::to_string(p.actorNumber()));
  }
  void OnPlayerPropertiesUpdate(net::RoomPlayer p, const net::Table&) override {
    events.push_back("props:" + std::to_string(p.actorNumber()));
  }
  void OnRoomPropertiesUpdate(const net::Table&) override { events.push_back("room"); }
  void OnDisconnected(net::DisconnectCause cause) override {
    events.push_back(std::string("disconnected:") + net::ToString(cause));
  }
};

class Tank : public engine::ComponentOf<Tank, net::NetworkBehaviour>, public net::Observable {
 public:
  std::int16_t turret = 0;
  std::vector<std::string> calls;

  Tank() {
    Rpc("Hit", &Tank::Hit);
    Rpc("Order", &Tank::Order);
  }
  // Notes the number of position elements, not their values: damage 5 with three elements gives
  // "Hit 5 3".
  void Hit(std::int16_t damage, std::vector<std::int16_t> position) {
    calls.push_back("Hit " + std::to_string(damage) + " " + std::to_string(position.size()));
  }
  void Order(std::int32_t value) { calls.push_back("Order " + std::to_string(value)); }
  // One method serves both directions, so a value added to the write branch needs a matching read
  // in the same order.
  void OnSerializeView(net::NetworkStream& stream, const net::NetworkMessageInfo&) override {
    if (stream.isWriting())
      stream.SendNext(turret);
    else
      stream.Receive(turret);
  }
};

class Controller : public engine::ComponentOf<Controller, net::NetworkBehaviour> {
 public:
  bool started = false;
  Controller() { Rpc("RPC_Start", &Controller::RPC_Start); }
  void RPC_Start() { started = true; }
  // The id is set before the call because the call is sent through this view. It targets the
  // others, so the master's own `started` stays false.
  void OnFirstFrame() override {
    auto* view = gameObject().AddComponent<net::NetworkView>();
    view->SetViewId(1974);
    // The master's call right after its scene load: it must reach the others once theirs is in place.
    if (net::NetworkClient::Of(world()).isMasterClient()) view->RPC("RPC_Start", net::RpcTarget::Others);
  }
};

// Scenes "Lobby" (0) and "Map" (1), the "Tank" template and the persistent manager on scene view 500 (a
// Simulation::AddWorld setup).
inline void AddContent(engine::World& world) {
  world.scenes().Register("Lobby", 0, [] {});
  world.scenes().Register("Map", 1,
                          [] { engine::GameObject::Create("Controller")->AddComponent<Controller>(); });
  // The observed order, sync before tank, is the same on each device because they all build from
  // this template.
  world.templates().Add("Tank", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Tank", parent);
    auto* view = go->AddComponent<net::NetworkView>();
    auto* sync = go->AddComponent<net::TransformSync>();
    auto* tank = go->AddComponent<Tank>();
    view->AddObserved(sync);
    view->AddObserved(tank);
    return go;
  });
  auto* go = world.CreateGameObject("Manager");
  go->AddComponent<net::NetworkView>()->SetViewId(kManagerView);
  go->AddComponent<Manager>();
  // Keeps the manager through the change from "Lobby" to "Map", so its view and recorded events
  // survive the load.
  world.DontDestroyOnLoad(*go);
}

// The scope makes `world` current for the static lookup and ends on return. The result is
// dereferenced unchecked, so the world must already hold a Manager.
inline Manager& ManagerOf(engine::World& world) {
  engine::World::Scope scope(world);
  return *engine::Object::FindObjectOfType<Manager>(true);
}

inline net::NetworkView& ManagerView(engine::World& world) {
  return *ManagerOf(world).GetComponent<net::NetworkView>();
}

}  // namespace simtest
