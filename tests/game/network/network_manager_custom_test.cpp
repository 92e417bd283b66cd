/*
 * Exercises the network manager from the lobby to the map: connecting, creating or joining a
 * ranked room, publishing room and player values, and cleaning up after a leaver. The fixtures
 * build on one another: the first starts a match in a given mode, the next brings two devices into
 * one map, and the last limits the server to one room. The logged lines and the recorded property
 * order serve as evidence of which path a device took. The room's creator is its master client,
 * which picks the map and tidies up after others, so the order in which devices start matters
 * throughout.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/settings.h"
#include "game/match/collectible.h"
#include "game/network/network_manager_custom.h"
#include "game/network/network_mode.h"
#include "services/net/network_view.h"
#include "support/online_world.h"

namespace brontel::testing {
namespace {

using Scores = std::vector<std::int32_t>;

// The rows sit on both sides of the band edges: 3 is still E and 4 is D, 10 is C and 11 is B.
// Levels below 1 fall into the lowest band, and levels far above 20 stay in the highest.
TEST(LevelToMatchRank, TierLetterOfEveryLevelBand) {
  const std::vector<std::pair<int, std::string>> rows = {
      {-1, "E"}, {1, "E"},  {3, "E"},  {4, "D"}, {6, "D"},  {7, "C"},  {10, "C"}, {11, "B"},
      {14, "B"}, {15, "A"}, {18, "A"}, {19, ""}, {20, "S"}, {21, "S"}, {99, "S"},
  };
  for (const auto& [level, letter] : rows) {
    EXPECT_EQ(NetworkManagerCustom::LevelToMatchRank(level), letter) << "level " << level;
  }
}

struct NetworkManagerTest : OnlineWorlds {
  using OnlineWorlds::OnlineWorlds;
  // Stores the mode in the preferences before starting, and does both on the given device, since
  // each world has its own preferences and its own manager.
  void Start(engine::World& w, NetworkMode mode) {
    s.In(w, [&] {
      w.prefs().SetInt("VX_networkMode", static_cast<int>(mode));
      NetworkManagerCustom::StartMatch(mode);
    });
  }
};

TEST_F(NetworkManagerTest, TheManagerIsOnePersistentObjectWithView999) {
  engine::World& a = AddDevice({"alpha", 3, "KR"});
  s.In(a, [&] {
    NetworkManagerCustom* manager = NetworkManagerCustom::instance.get().get();
    ASSERT_NE(manager, nullptr);
    // The id leads to the view on the manager itself, so RPCs sent to that view reach it.
    EXPECT_EQ(C(a).GetView(NetworkManagerCustom::kViewId), manager->GetComponent<net::NetworkView>());
    // Living in the persistent scene lets the manager survive the map and lobby loads.
    EXPECT_EQ(manager->gameObject().scene(), a.persistentScene());
    EXPECT_TRUE(C(a).automaticallySyncScene());
    EXPECT_EQ(C(a).gameVersion(), "1.0");
    EXPECT_EQ(C(a).nickName(), "alpha");
    a.scenes().Load("Lobby");
  });
  s.Step(2);
  // The second lobby visit brings a second manager, which removes itself.
  s.In(a, [&] {
    // The true also finds inactive objects, so a second manager that was only switched off would
    // still be counted.
    EXPECT_EQ(engine::Object::FindObjectsOfType<NetworkManagerCustom>(true).size(), 1u);
    EXPECT_EQ(C(a).GetView(NetworkManagerCustom::kViewId),
              NetworkManagerCustom::instance.get()->GetComponent<net::NetworkView>());
  });
}

// Offline play goes through the same room and player properties as online play, but without a
// connection. Rank and name are the two values that are left out.
TEST_F(NetworkManagerTest, OfflineStartLoadsAMapWithoutTrafficAndPublishesTheOfflineValues) {
  engine::World& a = AddDevice({"alpha", 7, "KR"});
  s.In(a, [&] {
    a.prefs().SetInt("weapon0_num", 3);
    // 300 does not fit into a byte and wraps: 300 - 256 = 44, the value checked for weapon5 below.
    a.prefs().SetInt("weapon5_num", 300);  // published as one byte
  });
  Start(a, NetworkMode::Offline);
  ASSERT_TRUE(s.StepUntil([&] { return InMap(a); }));
  EXPECT_EQ(connects, 0);
  ASSERT_TRUE(C(a).inRoom());
  EXPECT_EQ(C(a).currentRoom()->playerCount(), 1);
  EXPECT_EQ(*RoomProp(a, "score"), net::Value(Scores{0, 0}));
  EXPECT_EQ(*RoomProp(a, "point"), net::Value(Scores{0, 0}));
  EXPECT_EQ(RoomProp(a, "Rank"), nullptr);
  EXPECT_EQ(Int(RoomProp(a, "teamcolors0")), 0);
  EXPECT_EQ(Int(RoomProp(a, "teamcolors1")), 1);
  // The actor number is read from the client instead of being assumed, and is then used for the
  // keys below.
  const std::int32_t me = C(a).localPlayer().actorNumber();
  EXPECT_EQ(Byte(PlayerProp(a, me, "team")), 0);
  EXPECT_EQ(Byte(PlayerProp(a, me, "teamcolor")), 0);
  EXPECT_EQ(Byte(PlayerProp(a, me, "level")), 7);
  EXPECT_EQ(Byte(PlayerProp(a, me, "weapon0")), 3);
  EXPECT_EQ(Byte(PlayerProp(a, me, "weapon1")), 0);
  EXPECT_EQ(Byte(PlayerProp(a, me, "weapon5")), 44);
  EXPECT_EQ(Text(PlayerProp(a, me, "conntryCode")), "KR");
  EXPECT_EQ(PlayerProp(a, me, "name"), nullptr);
  // The room's scores exist before the member's values are published.
  const PropertyLog& log = Props(a);
  // This has to come first: a negative index for a missing entry would let the "less than" checks
  // below pass.
  ASSERT_GE(log.IndexOf("room:score"), 0);
  EXPECT_LT(log.IndexOf("room:score"), log.IndexOf("player" + std::to_string(me) + ":conntryCode"));
  EXPECT_LT(log.IndexOf("player" + std::to_string(me) + ":conntryCode"),
            log.IndexOf("player" + std::to_string(me) + ":team"));
  EXPECT_EQ(a.log().Count("LoadLevel..."), 0u);
}

TEST_F(NetworkManagerTest, OnlineGoesToTheSettingsFilesRoomServerAndLanToTheStoredAddressOnPort5055) {
  engine::World& online = AddDevice({"alpha", 1, "KR"}, [](engine::World& w) {
    // The settings are given to the device before it starts, so its first connection already uses
    // them.
    auto settings =
        engine::Settings::FromJsonText(R"({"roomServer": {"host": "10.9.8.7", "port": 6123}})", nullptr);
    w.Set(std::make_unique<engine::Settings>(*settings));
  });
  engine::World& lan = AddDevice(
      {"bravo", 1, "KR"}, [](engine::World& w) { w.prefs().SetString("VX_serverAddress", "192.168.4.2"); });
  Start(online, NetworkMode::Online);
  // The step between the two starts fixes the order in the address list: the online device first,
  // the LAN one second.
  s.Step();
  Start(lan, NetworkMode::LAN);
  ASSERT_TRUE(s.StepUntil([&] { return C(online).inRoom() && C(lan).inRoom(); }));
  ASSERT_EQ(addresses.size(), 2u);
  EXPECT_EQ(addresses[0], (std::pair<std::string, std::uint16_t>{"10.9.8.7", 6123}));
  EXPECT_EQ(addresses[1], (std::pair<std::string, std::uint16_t>{"192.168.4.2", 5055}));
  EXPECT_EQ(online.log().Count("StartMatch ConnectUsingSettings"), 1u);
  EXPECT_EQ(lan.log().Count("StartMatch ConnectUsingSettings"), 0u);
  // Both ask for game version "1.0", so they meet in one room.
  EXPECT_EQ(C(lan).currentRoom()->name(), C(online).currentRoom()->name());
}

TEST_F(NetworkManagerTest, AStartWhileConnectedIsRefusedAndNothingFollows) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  Start(a, NetworkMode::Offline);
  ASSERT_TRUE(s.StepUntil([&] { return InMap(a); }));
  const int map = SceneIndex(a);
  // Taken after the first start has finished, so that any further room request shows up as a
  // difference.
  const std::size_t loads = a.log().Count("CreateRoom...");
  // One repeat with the same mode and one with another: both are turned away while a connection
  // stands.
  Start(a, NetworkMode::Offline);
  Start(a, NetworkMode::Online);
  s.Step(20);
  // Also tells that the online request never got as far as opening a connection.
  EXPECT_EQ(connects, 0);
  EXPECT_EQ(SceneIndex(a), map);
  EXPECT_EQ(a.log().Count("CreateRoom..."), loads);
}

TEST_F(NetworkManagerTest, ADisconnectIsLoggedOutsideTheLobbyOnly) {
  engine::World& inMap = AddDevice({"alpha", 1, "KR"});
  // Without maps this device gets into its room but stays in the lobby scene, which gives the
  // second half of the comparison.
  engine::World& inLobby = AddDevice({"bravo", 1, "KR", true, /*withMaps=*/false});
  Start(inMap, NetworkMode::Offline);
  Start(inLobby, NetworkMode::Offline);
  ASSERT_TRUE(s.StepUntil([&] { return InMap(inMap) && C(inLobby).inRoom(); }));
  for (engine::World* w : {&inMap, &inLobby}) s.In(*w, [&] { C(*w).Disconnect(); });
  s.Step(3);
  EXPECT_EQ(inMap.log().Count("OnDisconnected"), 1u);
  EXPECT_EQ(inLobby.log().Count("OnDisconnected"), 0u);
  // Nothing reconnects or changes the scene.
  EXPECT_FALSE(C(inMap).isConnected());
  EXPECT_TRUE(InMap(inMap));
}

TEST_F(NetworkManagerTest, MapLoadsPickOneOfTheFiveMapsNeverTheLobby) {
  engine::World& a = AddDevice({"alpha", 1, "KR"});
  std::set<int> seen;
  // With an even choice among five maps, the chance that 40 loads miss one is below one in a
  // thousand.
  for (int i = 0; i < 40; ++i) {
    s.In(a, [&] { NetworkManagerCustom::instance.get()->LoadLevel(); });
    // The load finishes in a later step, so the scene index is only read once nothing is pending
    // and one more step has passed.
    ASSERT_TRUE(s.StepUntil([&] { return !a.scenes().loadPending(); }));
    s.Step();
    seen.insert(SceneIndex(a));
    s.In(a, [&] { EXPECT_EQ(NetworkManagerCustom::instance.get()->onlineSceneIndex, SceneIndex(a)); });
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
}

// Brings two devices into one map. The pointers are null until Meet has run, and a test that
// removes a device sets its pointer back to null.
struct TwoDevices : NetworkManagerTest {
  using NetworkManagerTest::NetworkManagerTest;
  engine::World* a = nullptr;
  engine::World* b = nullptr;
  void Meet(int levelA = 3, int levelB = 20) {
    a = &AddDevice({"alpha", levelA, "KR"});
    b = &AddDevice({"bravo", levelB, "US"});
    Start(*a, NetworkMode::Online);
    // Device a must be in its room before b starts. That makes a the creator, actor 1 and master
    // client, and b the joiner, actor 2.
    ASSERT_TRUE(s.StepUntil([&] { return C(*a).inRoom(); }));
    Start(*b, NetworkMode::Online);
    ASSERT_TRUE(s.StepUntil([&] { return InMap(*a) && InMap(*b) && C(*b).inRoom(); }, 1000));
    s.Step(5);
  }
};

TEST_F(TwoDevices, CreatorAndJoinerPublishTheirSidesAndMeetInOneMap) {
  Meet();
  // Every value is read on both devices, so this also checks that the properties have travelled.
  for (engine::World* w : {a, b}) {
    SCOPED_TRACE(w->name());
    ASSERT_EQ(C(*w).playerList().size(), 2u);
    EXPECT_EQ(Text(RoomProp(*w, "Rank")), "E");  // the creator's level 3
    EXPECT_EQ(*RoomProp(*w, "score"), net::Value(Scores{0, 0}));
    EXPECT_EQ(Int(RoomProp(*w, "teamcolors0")), 0);
    EXPECT_EQ(Int(RoomProp(*w, "teamcolors1")), 1);
    EXPECT_EQ(Byte(PlayerProp(*w, 1, "team")), 0);
    EXPECT_EQ(Byte(PlayerProp(*w, 1, "teamcolor")), 0);
    EXPECT_EQ(Byte(PlayerProp(*w, 1, "level")), 3);
    EXPECT_EQ(Text(PlayerProp(*w, 1, "conntryCode")), "KR");
    EXPECT_EQ(Text(PlayerProp(*w, 1, "name")), "alpha");
    EXPECT_EQ(Byte(PlayerProp(*w, 2, "team")), 1);
    EXPECT_EQ(Byte(PlayerProp(*w, 2, "teamcolor")), 1);
    EXPECT_EQ(Byte(PlayerProp(*w, 2, "level")), 20);
    EXPECT_EQ(Text(PlayerProp(*w, 2, "conntryCode")), "US");
    EXPECT_EQ(Text(PlayerProp(*w, 2, "name")), "bravo");
    // Nothing was stored for this weapon, so it is published as 0.
    EXPECT_EQ(Byte(PlayerProp(*w, 2, "weapon3")), 0);
  }
  EXPECT_TRUE(C(*a).isMasterClient());
  // Only the master chose a map; the other followed it to the same build index.
  EXPECT_EQ(a->log().Count("LoadLevel..."), 1u);
  EXPECT_EQ(b->log().Count("LoadLevel..."), 0u);
  EXPECT_EQ(SceneIndex(*b), SceneIndex(*a));
  s.In(*a, [&] { EXPECT_EQ(NetworkManagerCustom::instance.get()->onlineSceneIndex, SceneIndex(*a)); });
  // The creator first tried a random join, found no room and made one; the joiner never had to
  // create any.
  EXPECT_EQ(a->log().Count("OnJoinRandomFailed..."), 1u);
  EXPECT_EQ(b->log().Count("CreateRoom..."), 0u);
}

// A server with room for one room only, so a second room cannot be made while the first stands.
struct OneRoomServer : TwoDevices {
  // Static because it runs as an argument to the base constructor, before the object itself
  // exists.
  static net::HubSettings OneRoom() {
    net::HubSettings hub;
    hub.server.maxRooms = 1;
    return hub;
  }
  OneRoomServer() : TwoDevices(OneRoom()) {}
};

// Device c cannot get a room while a and b hold the only one. The test reads its log to see that
// each kind of failure leads straight to a new request, then frees the place.
TEST_F(OneRoomServer, AFailedCreateOrJoinAsksForANewRankedRoomAtOnce) {
  Meet();  // a and b fill the one room
  engine::World& c = AddDevice({"charlie", 4, "KR"});
  Start(c, NetworkMode::Online);
  // Two failures show that c keeps asking and does not give up after the first.
  ASSERT_TRUE(s.StepUntil([&] { return c.log().Count("OnCreateRoomFailed...") >= 2; }, 500));
  // A failed join of a named room (nothing here joins by name, so the failure is handed over directly).
  s.In(c, [&] { NetworkManagerCustom::instance.get()->OnJoinRoomFailed(32765, "Room full"); });
  s.Step(5);
  // Every failure is answered by a request for a new room in the same breath.
  const std::vector<engine::LogEntry> lines = c.log().entries();
  int answered = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i].text;
    if (text != "OnCreateRoomFailed..." && text != "OnJoinRoomFailed" && text != "OnJoinRandomFailed...")
      continue;
    // Guards the look at the next entry, and fails if a failure is the last thing logged, which
    // would mean it went unanswered.
    ASSERT_LT(i + 1, lines.size()) << text;
    EXPECT_EQ(lines[i + 1].text, "CreateRoom...") << "after " << text;
    ++answered;
  }
  // One failed random join, at least two failed creates and the join failure handed over above
  // make four.
  EXPECT_GE(answered, 4);
  // Once the first room is gone the next request makes c its ranked room.
  s.RemoveWorld(*a);
  s.RemoveWorld(*b);
  // Both worlds are gone now, so the pointers must not be used again.
  a = b = nullptr;
  ASSERT_TRUE(s.StepUntil([&] { return C(c).inRoom(); }, 2000));
  // c has level 4, the lowest of the D band.
  EXPECT_EQ(Text(RoomProp(c, "Rank")), "D");
}

// Each creator disconnects before the next device starts, so the next one finds no open room to
// join and has to make its own with its own rank.
TEST_F(TwoDevices, RoomRankFollowsTheCreatorsLevel) {
  for (const auto& [level, letter] :
       std::vector<std::pair<int, std::string>>{{19, ""}, {20, "S"}, {4, "D"}}) {
    SCOPED_TRACE(level);
    engine::World& w = AddDevice({"creator" + std::to_string(level), level, "KR"});
    Start(w, NetworkMode::Online);
    ASSERT_TRUE(s.StepUntil([&] { return C(w).inRoom(); }));
    EXPECT_EQ(Text(RoomProp(w, "Rank")), letter);
    EXPECT_EQ(C(w).currentRoom()->maxPlayers(), 2);
    s.In(w, [&] { C(w).Disconnect(); });
    s.Step(3);
  }
}

TEST_F(TwoDevices, TheMasterDestroysALeaversObjects) {
  Meet();
  net::NetworkView* tankView = nullptr;
  s.In(*b, [&] {
    // The tank is created on b, so b owns it and a only holds a copy.
    engine::GameObject* tank = C(*b).Instantiate(kTestTank, {}, engine::Quaternion::identity());
    ASSERT_NE(tank, nullptr);
    tankView = tank->GetComponent<net::NetworkView>();
  });
  // The id is kept as a number because b's view goes away with its world.
  const int viewId = tankView->viewId();
  ASSERT_TRUE(s.StepUntil([&] { return C(*a).GetView(viewId) != nullptr; }));
  s.In(*a, [&] {
    engine::GameObject* found = NetworkManagerCustom::instance.get()->GetPlayerTankObject(C(*a).GetPlayer(2));
    EXPECT_EQ(found, &C(*a).GetView(viewId)->gameObject());
    // Actor 1 has no tank here, and the lookup answers with null.
    EXPECT_EQ(NetworkManagerCustom::instance.get()->GetPlayerTankObject(C(*a).GetPlayer(1)), nullptr);
  });
  s.RemoveWorld(*b);
  b = nullptr;
  // The long limit allows for the time until the room notices that b is gone.
  ASSERT_TRUE(s.StepUntil([&] { return C(*a).playerList().size() == 1; }, 2000));
  s.Step(3);
  EXPECT_EQ(C(*a).GetView(viewId), nullptr);
  EXPECT_TRUE(Find<SpawnerCalls>(*a)->drops.empty());  // it carried nothing
}

TEST_F(TwoDevices, ALeaverCarryingTheFlagDropsItWhereItsTankWas) {
  Meet();
  int viewId = 0;
  s.In(*b, [&] {
    engine::GameObject* tank = C(*b).Instantiate(kTestTank, {5, 0, 7}, engine::Quaternion::identity());
    ASSERT_NE(tank, nullptr);
    viewId = tank->GetComponent<net::NetworkView>()->viewId();
  });
  ASSERT_TRUE(s.StepUntil([&] { return C(*a).GetView(viewId) != nullptr; }));
  s.In(*a, [&] {
    // The flag rides on the leaver's tank, as a pick-up by that tank leaves it.
    engine::GameObject* flag = engine::GameObject::Create("Flag", &C(*a).GetView(viewId)->transform());
    // Disabled and inactive, as a carried flag is. The lookup on the leaver's tank must therefore
    // reach inactive children too.
    auto* pickup = flag->AddComponent<Collectible>();
    pickup->SetEnabled(false);
    // The drop is sent through this spawner, so the flag has to know it.
    pickup->spawner = Find<ObjectSpawner>(*a);
    flag->SetActive(false);
  });
  // The pick-up that put the flag on the tank, kept for late joiners as the spawner keeps it.
  s.In(*a, [&] {
    // AllBuffered keeps the call in the room and replays it to those who join later. The drop
    // therefore has to take it off again, or a late joiner would see the flag picked up by a tank
    // that is gone.
    Find<ObjectSpawner>(*a)->networkView()->RPC("Pickup", net::RpcTarget::AllBuffered, std::int16_t{7});
  });
  s.Step(3);
  s.RemoveWorld(*b);
  b = nullptr;
  ASSERT_TRUE(s.StepUntil([&] { return C(*a).playerList().size() == 1; }, 2000));
  s.Step(3);
  const SpawnerCalls& calls = *Find<SpawnerCalls>(*a);
  ASSERT_EQ(calls.drops.size(), 1u);
  // The place where b created the tank, not the flag's own origin.
  EXPECT_EQ(calls.drops[0], (engine::Vector3{5, 0, 7}));
  EXPECT_EQ(C(*a).GetView(viewId), nullptr);

  // A client that joins later, its spawner view in place, replays the drop alone: the pick-up before it was
  // taken off the buffer.
  engine::World& c = s.AddWorld("late", [](engine::World&) {
    engine::GameObject* spawner = engine::GameObject::Create(kSpawnerName);
    // Buffered calls find their target by view id, so the late client needs the spawner under the
    // same id before it joins.
    spawner->AddComponent<net::NetworkView>()->SetViewId(ObjectSpawner::kFirstViewId);
    spawner->AddComponent<SpawnerCalls>();
  });
  s.In(c, [&] { C(c).ConnectUsingSettings(); });
  ASSERT_TRUE(s.StepUntil([&] { return C(c).state() == net::ClientState::ConnectedToMaster; }));
  // Joins by name, because it has to be exactly this room with its buffered calls.
  s.In(c, [&] { EXPECT_TRUE(C(c).JoinRoom(C(*a).currentRoom()->name())); });
  ASSERT_TRUE(s.StepUntil([&] { return C(c).inRoom(); }));
  s.Step(5);
  EXPECT_EQ(Find<SpawnerCalls>(c)->drops, (std::vector<engine::Vector3>{{5, 0, 7}}));
  // The replay must hold the drop alone, without the earlier pick-up.
  EXPECT_EQ(Find<SpawnerCalls>(c)->pickups, 0);
}

// Here the roles are turned round: the tank belongs to a, and b, which is not the master client,
// is told that a has left. Nothing may be dropped or destroyed on b.
TEST_F(TwoDevices, OnlyTheMasterCleansUpAfterALeaver) {
  Meet();
  int viewId = 0;
  s.In(*a, [&] {
    engine::GameObject* tank = C(*a).Instantiate(kTestTank, {1, 0, 1}, engine::Quaternion::identity());
    viewId = tank->GetComponent<net::NetworkView>()->viewId();
    engine::GameObject* flag = engine::GameObject::Create("Flag", &tank->transform());
    flag->AddComponent<Collectible>()->SetEnabled(false);
    flag->GetComponent<Collectible>()->spawner = Find<ObjectSpawner>(*a);
  });
  ASSERT_TRUE(s.StepUntil([&] { return C(*b).GetView(viewId) != nullptr; }));
  // b's copy of the tank gets a flag as well, so a clean-up run by mistake would leave a recorded
  // drop.
  s.In(*b, [&] {
    engine::GameObject* flag = engine::GameObject::Create("Flag", &C(*b).GetView(viewId)->transform());
    flag->AddComponent<Collectible>()->SetEnabled(false);
    flag->GetComponent<Collectible>()->spawner = Find<ObjectSpawner>(*b);
  });
  // The other device hears of a leaver while it is not the master client: the clean-up is the master's.
  s.In(*b, [&] { NetworkManagerCustom::instance.get()->OnPlayerLeftRoom(C(*b).GetPlayer(1)); });
  s.Step(3);
  EXPECT_TRUE(Find<SpawnerCalls>(*b)->drops.empty());
  // a's tank is still there on b, as the destroying is left to the master too.
  EXPECT_NE(C(*b).GetView(viewId), nullptr);
}

}  // namespace
}  // namespace brontel::testing
