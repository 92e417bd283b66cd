#pragma once

// Several devices (worlds) against one in-process room server, stepped together frame by frame.
//
//   sim::Simulation s;                       // hub with default settings (no latency, no loss)
//   engine::World& a = s.AddWorld("a");      // its NetworkClient connects through the hub
//   s.client(a).ConnectUsingSettings();
//   ASSERT_TRUE(s.StepUntil([&] { return s.client(a).inRoom(); }));
//
// One Step advances every world by the frame length (in the order they were added, each inside its own
// scope), then the hub's clock by the same length, then lets the hub deliver what is due. Everything is
// deterministic: no wall clock, no threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/net/hub.h"
#include "services/net/network_client.h"

namespace sim {

class Simulation {
 public:
  explicit Simulation(net::HubSettings hub = {}, int frameMs = 20);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // A new device whose network client talks to the hub, with the world's name as nickname. `setup` runs
  // inside the world's scope before its first frame (register scenes and templates there).
  engine::World& AddWorld(const std::string& name, const std::function<void(engine::World&)>& setup = {});
  // Removes a device at once (its world and client are destroyed; its link closes).
  void RemoveWorld(engine::World& world);

  engine::World& world(std::size_t index) { return *worlds_.at(index); }
  std::size_t worldCount() const { return worlds_.size(); }
  net::NetworkClient& client(engine::World& world) { return net::NetworkClient::Of(world); }
  net::Hub& hub() { return hub_; }
  int frameMs() const { return frameMs_; }

  void Step(int frames = 1);
  // Steps until `done` holds (checked before each frame); false when it still does not after maxFrames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 500);

  // Runs fn inside the world's scope (for calls game code would make from a component).
  void In(engine::World& world, const std::function<void()>& fn);

 private:
  net::Hub hub_;
  int frameMs_;
  std::vector<std::unique_ptr<engine::World>> worlds_;
};

}  // namespace sim
