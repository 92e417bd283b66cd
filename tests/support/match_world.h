#pragma once

// Devices for the match-controller tests: one offline world, or two online worlds in one room through the
// in-process hub, each with the usual matchmaking manager of the simulation harness and a profile.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "support/match_rooms.h"
#include "support/sim_fixture.h"
#include "support/simulation.h"

namespace brontel::testing {

// A networked object with nothing but its view: enough to own properties through.
inline constexpr const char* kProbeTemplate = "Probe";

inline void AddProbeTemplate(engine::World& world) {
  world.templates().Add(kProbeTemplate, [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create(kProbeTemplate, parent);
    go->AddComponent<net::NetworkView>();
    return go;
  });
}

class MatchWorlds : public ::testing::Test {
 protected:
  sim::Simulation s;

  // A device with the harness content, a profile and `setup` (scenes, templates) run in its scope.
  engine::World& AddDevice(const std::string& name, const std::function<void(engine::World&)>& setup = {}) {
    return s.AddWorld(name, [setup](engine::World& w) {
      simtest::AddContent(w);
      AddProbeTemplate(w);
      auto* profile = w.CreateGameObject("UserData");
      profile->AddComponent<UserData>();
      if (setup) setup(w);
    });
  }
  net::NetworkClient& C(engine::World& w) { return s.client(w); }

  // Offline: the device's own one-member room, "VX_networkMode" 2, the room's scores at zero.
  void JoinOffline(engine::World& w) { simtest::JoinOfflineMatchRoom(s, w); }

  // Online: both devices in one room (the first is the master client), the room's scores at zero.
  void JoinOnline(engine::World& a, engine::World& b) { simtest::JoinOnlineMatchRoom(s, a, b); }

  // A networked object made on `w`, owned by its local member.
  net::NetworkView* Probe(engine::World& w) {
    net::NetworkView* view = nullptr;
    s.In(w, [&] {
      engine::GameObject* go = C(w).Instantiate(kProbeTemplate, {}, engine::Quaternion::identity());
      view = go != nullptr ? go->GetComponent<net::NetworkView>() : nullptr;
    });
    return view;
  }
};

}  // namespace brontel::testing
