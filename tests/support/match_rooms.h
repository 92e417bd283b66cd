#pragma once

// Rooms as a match expects them, for the game's online and offline tests: the device's network mode in
// "VX_networkMode" and the room's "score" at zero before the match controller reads it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "services/net/network_client.h"
#include "support/simulation.h"

namespace simtest {

// Offline: the device's own one-member room.
inline void JoinOfflineMatchRoom(sim::Simulation& s, engine::World& w) {
  net::NetworkClient& c = s.client(w);
  s.In(w, [&] {
    w.prefs().SetInt("VX_networkMode", 2);
    c.SetOfflineMode(true);
  });
  ASSERT_TRUE(s.StepUntil([&] { return c.inRoom(); }));
  s.In(w, [&] { c.currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 0}}}); });
}

// Online: both devices in one room, the first the master client; `syncScene` turns the automatic scene
// synchronisation on, as the network manager does.
inline void JoinOnlineMatchRoom(sim::Simulation& s, engine::World& a, engine::World& b,
                                bool syncScene = false) {
  for (engine::World* w : {&a, &b}) {
    s.In(*w, [&] {
      w->prefs().SetInt("VX_networkMode", 0);
      s.client(*w).SetNickName(w->name());
      if (syncScene) s.client(*w).SetAutomaticallySyncScene(true);
      s.client(*w).ConnectUsingSettings();
    });
    ASSERT_TRUE(s.StepUntil([&] { return s.client(*w).inRoom(); })) << w->name();
  }
  net::NetworkClient& ca = s.client(a);
  net::NetworkClient& cb = s.client(b);
  s.In(a, [&] { ca.currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 0}}}); });
  ASSERT_TRUE(s.StepUntil([&] {
    return ca.playerList().size() == 2 && cb.playerList().size() == 2 &&
           cb.currentRoom()->customProperties().Contains("score");
  }));
}

}  // namespace simtest
