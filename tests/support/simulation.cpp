/*
 * Drives several worlds and one hub in lockstep. Worlds get their connection to the shared hub as
 * they are added, and stepping then alternates between running the worlds and moving the hub's
 * clock.
 */
#include "support/simulation.h"

#include <algorithm>

namespace sim {

Simulation::Simulation(net::HubSettings hub, int frameMs) : hub_(hub), frameMs_(frameMs) {}

Simulation::~Simulation() {
  // Worlds go first: their clients' links outlive nothing but the hub.
  worlds_.clear();
}

engine::World& Simulation::AddWorld(const std::string& name,
                                    const std::function<void(engine::World&)>& setup) {
  engine::WorldConfig config;
  config.name = name;
  // Read before the push, so the first world gets 0x5eed and the second 0x5eee.
  config.seed = 0x5eed + worlds_.size();
  worlds_.push_back(std::make_unique<engine::World>(config));
  // The vector holds pointers, so this reference stays valid when later additions make it grow.
  engine::World& world = *worlds_.back();
  engine::World::Scope scope(world);
  net::NetworkClient& client = net::NetworkClient::Of(world);
  client.SetConnector(hub_.MakeConnector());
  client.SetNickName(name);
  if (setup) setup(world);
  return world;
}

void Simulation::RemoveWorld(engine::World& world) {
  std::erase_if(worlds_, [&](const auto& w) { return w.get() == &world; });
}

void Simulation::Step(int frames) {
  // Worlds take seconds, the hub milliseconds: 20 becomes 0.02.
  const float dt = static_cast<float>(frameMs_) / 1000.0f;
  for (int i = 0; i < frames; ++i) {
    for (auto& world : worlds_) {
      engine::World::Scope scope(*world);
      world->Step(dt);
    }
    hub_.AdvanceTime(frameMs_);
    hub_.Pump();
  }
}

bool Simulation::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  // Catches a condition met by the last frame; with maxFrames 0 this is the sole check.
  return done();
}

void Simulation::In(engine::World& world, const std::function<void()>& fn) {
  engine::World::Scope scope(world);
  fn();
}

}  // namespace sim
