/*
 * Checks when a player waiting alone for an online match is sent back to the lobby. Each device is
 * a world of its own with a network client, a lobby controller and the few panels the give-up
 * touches. After it joins a room, the lobby adds up the time spent alone on its physics steps.
 * Past 30 seconds it closes the room, shows a message and disconnects. The tests move the count
 * forward by hand or by stepping, and watch panels, room and connection.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "game/lobby/lobby_manager.h"
#include "game/network/ui_main.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "support/sim_fixture.h"
#include "support/simulation.h"

namespace brontel::testing {
namespace {

// Devices with a lobby controller and the room manager of the harness (it joins a random room or makes one
// of four), stepped at 50 frames per second.
class MatchmakingGiveUp : public ::testing::Test {
 protected:
  struct Device {
    engine::World* world = nullptr;
    LobbyManager* lobby = nullptr;
    UIMain* main = nullptr;
  };

  // Builds one device and returns pointers into its world, which the simulation keeps. The profile
  // comes first, so its language is set before the lobby exists.
  Device Add(const std::string& name, int language = 10) {
    Device d;
    d.world = &s.AddWorld(name, [&d, language](engine::World& w) {
      engine::GameObject* manager = w.CreateGameObject("Manager");
      manager->AddComponent<net::NetworkView>()->SetViewId(simtest::kManagerView);
      manager->AddComponent<simtest::Manager>();
      engine::GameObject* profileObject = w.CreateGameObject("UserData");
      profileObject->AddComponent<UserData>()->Language(language);
      // The batch lasts until the end of this block, so the lobby's references are all filled in
      // before it closes.
      engine::World::CreationBatch batch(w);
      d.main = w.CreateGameObject("UIMain")->AddComponent<UIMain>();
      d.lobby = w.CreateGameObject("LobbyManager")->AddComponent<LobbyManager>();
      d.lobby->mainObj = d.main;
      d.lobby->matchPanel = w.CreateGameObject("MatchPanel");
      d.lobby->msgPanel = w.CreateGameObject("MsgPanel");
      d.lobby->msgDesc = w.CreateGameObject("MsgDesc")->AddComponent<engine::Text>();
    });
    s.Step(2);
    return d;
  }
  void GoOnline(Device& d) {
    // Work on one device runs inside that device's world. Mode 0 is the online setting here; the
    // offline case further down uses 2.
    s.In(*d.world, [&] {
      d.world->prefs().SetInt("VX_networkMode", 0);
      s.client(*d.world).ConnectUsingSettings();
    });
    ASSERT_TRUE(s.StepUntil([&] { return s.client(*d.world).inRoom(); }));
    s.In(*d.world, [&] {
      // Sets by hand the state of a player who has asked for a match: request flag raised, match
      // panel open and message hidden. Giving up has to reverse all three.
      d.main->bMultiPressed = true;
      d.lobby->matchPanel->SetActive(true);
      d.lobby->msgPanel->SetActive(false);
    });
  }
  // Steps until the lobby has counted `seconds` alone (the count runs on the lobby's own physics steps).
  void StepToCount(Device& d, float seconds) {
    // The count is a sum of many small float steps, so a thousandth of a second is allowed for
    // rounding. The limit of 5000 steps is 100 seconds at 50 per second.
    ASSERT_TRUE(s.StepUntil([&] { return d.lobby->num >= seconds - 0.001f; }, 5000));
  }

  sim::Simulation s;
};

TEST_F(MatchmakingGiveUp, ThirtySecondsAloneInAnOpenRoomGiveUp) {
  for (const int language : {23, 13}) {
    SCOPED_TRACE(language);
    Device d = Add(language == 23 ? "ko" : "en", language);
    GoOnline(d);
    // Half a second before the limit nothing may have changed yet.
    StepToCount(d, 29.5f);
    EXPECT_TRUE(s.client(*d.world).inRoom());
    EXPECT_FALSE(d.lobby->msgPanel->activeSelf());
    // The step that takes the count past 30 s gives up.
    s.In(*d.world, [&] { d.lobby->num = 29.99f; });
    // A step is 0.02 s, so this one takes the count from 29.99 to 30.01.
    s.Step();
    EXPECT_FALSE(d.lobby->matchPanel->activeSelf());
    EXPECT_TRUE(d.lobby->msgPanel->activeSelf());
    EXPECT_EQ(d.lobby->msgDesc->text, language == 23 ? "매칭에 실패했습니다. 잠시후에 사용해 주시길 바랍니다"
                                                     : "Matching failed. Please use it after a while");
    EXPECT_FALSE(d.main->bMultiPressed);
    EXPECT_EQ(d.lobby->num, 0.0f);
    // The panels change within that same step, but the connection takes longer to end, so this has
    // to be waited for.
    ASSERT_TRUE(s.StepUntil([&] { return !s.client(*d.world).isConnected(); }));
  }
}

TEST_F(MatchmakingGiveUp, TheRoomIsClosedBeforeTheDisconnect) {
  Device d = Add("closer");
  GoOnline(d);
  Device other = Add("late");
  s.In(*d.world, [&] { d.lobby->num = 29.99f; });
  // Only one step passes before the other device starts looking, so the room has to be closed by
  // the give-up itself and not by the later disconnect.
  s.Step();
  ASSERT_TRUE(d.lobby->msgPanel->activeSelf());
  // A device looking for a room now finds none open and makes its own.
  GoOnline(other);
  // Had the old room still been open, the second device would have joined it and the count could
  // be 2.
  EXPECT_EQ(s.client(*other.world).currentRoom()->playerCount(), 1);
}

TEST_F(MatchmakingGiveUp, NeverOfflineOrWithTwoPlayers) {
  Device a = Add("a");
  GoOnline(a);
  Device b = Add("b");
  GoOnline(b);
  ASSERT_EQ(s.client(*a.world).currentRoom()->playerCount(), 2);
  // The count may already be above 0 from the time before the second player came, so its value is
  // kept for comparison.
  const float counted = a.lobby->num;
  // 1600 steps are 32 seconds, enough to pass the limit if the count were still running.
  s.Step(1600);
  EXPECT_EQ(a.lobby->num, counted);  // stopped, not reset
  EXPECT_FALSE(a.lobby->msgPanel->activeSelf());
  EXPECT_TRUE(s.client(*a.world).inRoom());

  Device offline = Add("offline");
  // An offline device also ends up in a room with one player, yet its count must stay at 0 for as
  // long as it waits.
  s.In(*offline.world, [&] {
    offline.world->prefs().SetInt("VX_networkMode", 2);
    s.client(*offline.world).SetOfflineMode(true);
  });
  ASSERT_TRUE(s.StepUntil([&] { return s.client(*offline.world).inRoom(); }));
  s.Step(1600);
  EXPECT_EQ(offline.lobby->num, 0.0f);
  EXPECT_TRUE(s.client(*offline.world).inRoom());
}

}  // namespace
}  // namespace brontel::testing
