#include <gtest/gtest.h>

#include <set>

#include "services/net/enet_server.h"
#include "services/net/enet_transport.h"
#include "support/sim_fixture.h"

namespace simtest {
namespace {

using net::RpcTarget;
using net::Table;
using net::Value;

struct Online : ::testing::Test {
  explicit Online(net::HubSettings hub = {}) : s(hub) {}
  sim::Simulation s;

  engine::World& Add(const std::string& name) { return s.AddWorld(name, AddContent); }
  net::NetworkClient& C(engine::World& w) { return s.client(w); }
  // Connects the device; its manager joins a random room or creates one.
  void Join(engine::World& w) {
    s.In(w, [&] { C(w).ConnectUsingSettings(); });
    ASSERT_TRUE(s.StepUntil([&] { return C(w).inRoom(); })) << w.name() << " did not get into a room";
  }
  Tank* TankOf(engine::World& w, int viewId) {
    net::NetworkView* v = C(w).GetView(viewId);
    return v ? v->GetComponent<Tank>() : nullptr;
  }
};

TEST_F(Online, RandomJoinCreatesThenJoinsAndMembersSeeEachOther) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  Join(a);
  Join(b);
  s.Step(3);
  EXPECT_EQ(ManagerOf(a).events, (std::vector<std::string>{"connected", "master", "randomfailed", "created",
                                                           "joined", "entered:2"}));
  EXPECT_EQ(ManagerOf(b).events, (std::vector<std::string>{"connected", "master", "joined"}));
  for (engine::World* w : {&a, &b}) {
    ASSERT_EQ(C(*w).playerList().size(), 2u);
    EXPECT_EQ(C(*w).playerList()[0].nickName(), "a");
    EXPECT_EQ(C(*w).playerList()[1].nickName(), "b");
    EXPECT_EQ(C(*w).masterClient().actorNumber(), 1);
    EXPECT_EQ(C(*w).currentRoom()->name(), C(a).currentRoom()->name());
  }
  EXPECT_TRUE(C(a).isMasterClient());
  EXPECT_FALSE(C(b).isMasterClient());
  EXPECT_EQ(C(b).localPlayer().actorNumber(), 2);
  EXPECT_GT(C(b).time(), 0.0);
  EXPECT_NEAR(C(a).time(), C(b).time(), 0.05);  // one server clock
  // Asking again while connected is refused and changes nothing.
  s.In(a, [&] { EXPECT_FALSE(C(a).ConnectUsingSettings()); });
  EXPECT_FALSE(C(a).SetOfflineMode(true));
}

TEST_F(Online, PropertyChangesAreReportedEverywhereAndKeepTheirTypes) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  Join(a);
  Join(b);
  s.Step(2);
  ManagerOf(a).events.clear(), ManagerOf(b).events.clear();
  s.In(a, [&] {
    // Any device may write any member's properties; a byte stays a byte.
    C(a).GetPlayer(2).SetCustomProperties({{"health", Value(std::uint8_t{44})}, {"conntryCode", "KR"}});
    C(a).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 3}}});
    // Online, the writer reads the old value until the server relays the change.
    EXPECT_FALSE(C(a).GetPlayer(2).customProperties().Contains("health"));
  });
  s.Step(3);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    EXPECT_EQ(ManagerOf(*w).events, (std::vector<std::string>{"props:2", "room"}));
    const Value* health = C(*w).GetPlayer(2).customProperties().Find("health");
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->type(), net::ValueType::Byte);
    EXPECT_EQ(*health->GetIf<std::uint8_t>(), 44);
    EXPECT_EQ(*C(*w).currentRoom()->customProperties().Find("score"), Value(std::vector<std::int32_t>{0, 3}));
  }
  // A null value removes the key everywhere.
  s.In(b, [&] { C(b).localPlayer().SetCustomProperties({{"health", Value()}}); });
  s.Step(3);
  EXPECT_FALSE(C(a).GetPlayer(2).customProperties().Contains("health"));
  EXPECT_TRUE(C(a).GetPlayer(2).customProperties().Contains("conntryCode"));
}

TEST_F(Online, CallsThroughTheServerArriveInOneOrderEverywhere) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  engine::World& c = Add("c");
  Join(a), Join(b), Join(c);
  for (int round = 0; round < 3; ++round) {
    for (engine::World* w : {&c, &a, &b}) {
      std::size_t before = ManagerOf(*w).orders.size();
      s.In(*w, [&] { ManagerView(*w).RPC("Order", RpcTarget::AllViaServer, std::int32_t{round}); });
      // The sender hears its own call only when the server hands it back.
      EXPECT_EQ(ManagerOf(*w).orders.size(), before);
    }
    s.Step();
  }
  s.Step(3);
  ASSERT_EQ(ManagerOf(a).orders.size(), 9u);
  EXPECT_EQ(ManagerOf(b).orders, ManagerOf(a).orders);
  EXPECT_EQ(ManagerOf(c).orders, ManagerOf(a).orders);
  std::set<std::int32_t> senders;
  for (auto& [value, sender] : ManagerOf(a).orders) senders.insert(sender);
  EXPECT_EQ(senders, (std::set<std::int32_t>{1, 2, 3}));
}

TEST_F(Online, EachTargetReachesItsMembers) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  engine::World& c = Add("c");
  Join(a), Join(b), Join(c);
  struct Row {
    RpcTarget target;
    int player;                // for RpcTarget::Player
    bool runsAtOnce;           // on the sender (b), before any frame
    std::vector<int> heardBy;  // world indices 0 a, 1 b, 2 c
  };
  const std::vector<Row> rows = {
      {RpcTarget::All, 0, true, {0, 1, 2}},         {RpcTarget::Others, 0, false, {0, 2}},
      {RpcTarget::MasterClient, 0, false, {0}},     {RpcTarget::AllViaServer, 0, false, {0, 1, 2}},
      {RpcTarget::Player, 3, false, {2}},           {RpcTarget::Player, 2, true, {1}},
      {RpcTarget::AllBuffered, 0, true, {0, 1, 2}}, {RpcTarget::OthersBuffered, 0, false, {0, 2}},
  };
  std::vector<engine::World*> worlds = {&a, &b, &c};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    for (auto* w : worlds) ManagerOf(*w).orders.clear();
    s.In(b, [&] {
      if (row.target == RpcTarget::Player)
        ManagerView(b).RPC("Order", C(b).GetPlayer(row.player), std::int32_t(i));
      else
        ManagerView(b).RPC("Order", row.target, std::int32_t(i));
    });
    EXPECT_EQ(ManagerOf(b).orders.size(), row.runsAtOnce ? 1u : 0u);
    s.Step(3);
    std::vector<int> heard;
    for (int k = 0; k < 3; ++k) {
      auto& orders = ManagerOf(*worlds[k]).orders;
      EXPECT_LE(orders.size(), 1u);
      if (!orders.empty()) {
        heard.push_back(k);
        EXPECT_EQ(orders[0], std::make_pair(std::int32_t(i), std::int32_t{2}));
      }
    }
    EXPECT_EQ(heard, row.heardBy);
  }
}

TEST_F(Online, LateJoinerGetsBufferedCallsAndObjectsUntilRemoved) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  Join(a);
  int tankView = 0;
  s.In(a, [&] {
    engine::GameObject* tank = C(a).Instantiate("Tank", {1, 0, 2}, engine::Quaternion::identity());
    ASSERT_NE(tank, nullptr);
    auto* view = tank->GetComponent<net::NetworkView>();
    tankView = view->viewId();
    EXPECT_TRUE(view->isMine());
    view->RPC("Order", RpcTarget::AllBuffered, std::int32_t{7});
    ManagerView(a).RPC("Order", RpcTarget::AllBuffered, std::int32_t{8});
    ManagerView(a).RPC("Order", RpcTarget::All, std::int32_t{9});  // not kept
  });
  EXPECT_EQ(tankView, 1001);
  s.Step(2);
  Join(b);
  s.Step(3);
  Tank* copy = TankOf(b, 1001);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->calls, (std::vector<std::string>{"Order 7"}));
  EXPECT_FALSE(copy->GetComponent<net::NetworkView>()->isMine());
  EXPECT_EQ(copy->GetComponent<net::NetworkView>()->owner().nickName(), "a");
  EXPECT_EQ(copy->transform().position(), engine::Vector3(1, 0, 2));
  EXPECT_EQ(ManagerOf(b).orders, (std::vector<std::pair<std::int32_t, std::int32_t>>{{8, 1}}));

  // After removal and destruction a later joiner gets neither.
  s.In(a, [&] {
    C(a).RemoveRPCs(&ManagerView(a));
    C(a).Destroy(C(a).GetView(1001));
  });
  s.Step(3);
  EXPECT_EQ(TankOf(b, 1001), nullptr);
  engine::World& c = Add("c");
  Join(c);
  s.Step(3);
  EXPECT_EQ(TankOf(c, 1001), nullptr);
  EXPECT_TRUE(ManagerOf(c).orders.empty());
}

TEST_F(Online, MasterLeavingPassesTheRoleAndTheNewMasterCleansUp) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  engine::World& c = Add("c");
  Join(a), Join(b), Join(c);
  s.In(b, [&] { ASSERT_NE(C(b).Instantiate("Tank", {}, engine::Quaternion::identity()), nullptr); });
  s.In(a, [&] { ASSERT_NE(C(a).Instantiate("Tank", {}, engine::Quaternion::identity()), nullptr); });
  s.Step(3);
  ASSERT_NE(TankOf(c, 1001), nullptr);
  ASSERT_NE(TankOf(c, 2001), nullptr);
  ManagerOf(b).events.clear(), ManagerOf(c).events.clear();
  s.In(a, [&] { C(a).LeaveRoom(); });
  s.Step(4);
  // The new master hears of its role first, so it already handles the leave as master.
  EXPECT_EQ(ManagerOf(b).events, (std::vector<std::string>{"switch:2", "left:1"}));
  EXPECT_EQ(ManagerOf(c).events, (std::vector<std::string>{"switch:2", "left:1"}));
  EXPECT_TRUE(C(b).isMasterClient());
  EXPECT_TRUE(ManagerView(b).isMine());
  EXPECT_FALSE(ManagerView(c).isMine());
  EXPECT_EQ(TankOf(b, 1001), nullptr);
  EXPECT_EQ(TankOf(c, 1001), nullptr);
  EXPECT_NE(TankOf(c, 2001), nullptr);
  EXPECT_TRUE(ManagerOf(a).Saw("leftroom"));
  EXPECT_FALSE(C(a).inRoom());
}

// Devices that give the same call names send calls by their places; one whose table lacks a place drops the
// call and says why, rather than running another call of that place.
TEST_F(Online, CallsTravelByTheirPlacesInTheCallNames) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  engine::World& c = Add("c");
  for (engine::World* w : {&a, &b}) ASSERT_TRUE(C(*w).SetCallNames({"Hit", "Order"}));
  EXPECT_FALSE(C(c).SetCallNames({"Order", "Order"}));
  Join(a), Join(b), Join(c);
  s.In(a, [&] {
    ManagerView(a).RPC("Order", RpcTarget::AllViaServer, std::int32_t{4});
    ManagerView(a).RPC("Unlisted", RpcTarget::Others);
  });
  s.Step(3);
  for (engine::World* w : {&a, &b})
    EXPECT_EQ(ManagerOf(*w).orders, (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 1}}));
  EXPECT_TRUE(ManagerOf(c).orders.empty());
  EXPECT_TRUE(c.log().Contains("RPC number 2 for view"));
  // A name outside the table still travels as text.
  EXPECT_TRUE(b.log().Contains("\"Unlisted\" has no handler"));
  EXPECT_TRUE(c.log().Contains("\"Unlisted\" has no handler"));
}

TEST_F(Online, WrongArgumentsOrUnknownNamesChangeNothingAndAreLogged) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  Join(a), Join(b);
  s.In(a, [&] { C(a).Instantiate("Tank", {}, engine::Quaternion::identity()); });
  s.Step(3);
  s.In(b, [&] {
    net::NetworkView* view = C(b).GetView(1001);
    ASSERT_NE(view, nullptr);
    view->RPC("Hit", RpcTarget::Others, std::int32_t{5},
              std::vector<std::int16_t>{1, 2});            // int32, not int16
    view->RPC("Hit", RpcTarget::Others, std::int16_t{5});  // one missing
    view->RPC("Nope", RpcTarget::Others);
    view->RPC("Hit", RpcTarget::Others, std::int16_t{6}, std::vector<std::int16_t>{1, 2});
  });
  // A call over the server's limits is refused here instead of costing the connection.
  s.In(b, [&] { C(b).GetView(1001)->RPC("Hit", RpcTarget::Others, std::string(5000, 'x')); });
  EXPECT_TRUE(b.log().Contains("Message not sent"));
  s.Step(3);
  EXPECT_EQ(TankOf(a, 1001)->calls, (std::vector<std::string>{"Hit 6 2"}));
  EXPECT_EQ(a.log().Count("do not match its handler"), 2u);
  EXPECT_TRUE(a.log().Contains("\"Nope\" has no handler"));
  EXPECT_TRUE(C(a).inRoom());
  EXPECT_TRUE(C(b).inRoom());
}

TEST_F(Online, OfflineModeAnswersAtOnce) {
  engine::World& a = Add("a");
  s.In(a, [&] {
    Manager& m = ManagerOf(a);
    ASSERT_TRUE(C(a).SetOfflineMode(true));
    // Connected, joined and created inside the call.
    EXPECT_EQ(m.events, (std::vector<std::string>{"master", "created", "joined"}));
    EXPECT_TRUE(C(a).isMasterClient());
    EXPECT_EQ(C(a).playerList().size(), 1u);
    m.events.clear();
    C(a).localPlayer().SetCustomProperties({{"team", Value(std::uint8_t{1})}});
    C(a).currentRoom()->SetCustomProperties({{"score", std::vector<std::int32_t>{0, 0}}});
    EXPECT_EQ(m.events, (std::vector<std::string>{"props:1", "room"}));
    EXPECT_EQ(*C(a).localPlayer().customProperties().Find("team"), Value(std::uint8_t{1}));
    ManagerView(a).RPC("Order", RpcTarget::AllViaServer, std::int32_t{1});
    ManagerView(a).RPC("Order", RpcTarget::Others, std::int32_t{2});
    ManagerView(a).RPC("Order", RpcTarget::MasterClient, std::int32_t{3});
    EXPECT_EQ(m.orders, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {3, 1}}));
    engine::GameObject* tank = C(a).Instantiate("Tank", {}, engine::Quaternion::identity());
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetComponent<net::NetworkView>()->viewId(), 1001);
    EXPECT_FALSE(C(a).SetOfflineMode(true));  // already offline
    C(a).Disconnect();
    EXPECT_TRUE(m.Saw("disconnected:DisconnectByClientLogic"));
    EXPECT_FALSE(C(a).offlineMode());
    EXPECT_FALSE(C(a).inRoom());
    EXPECT_TRUE(C(a).SetOfflineMode(true));  // a new start works again
  });
  EXPECT_TRUE(s.hub().log().empty());  // no traffic at all
}

struct SceneSync : Online {
  SceneSync() : Online(Latency()) {}
  static net::HubSettings Latency() {
    net::HubSettings h;
    h.latencyMs = 60;
    return h;
  }
};

TEST_F(SceneSync, CallAfterTheMastersLoadArrivesOnceTheSceneIsInPlace) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  for (auto* w : {&a, &b}) s.In(*w, [&] { C(*w).SetAutomaticallySyncScene(true); });
  Join(a), Join(b);
  s.Step(5);
  s.In(a, [&] { C(a).LoadLevel(1); });
  auto controller = [&](engine::World& w) {
    engine::World::Scope scope(w);
    return engine::Object::FindObjectOfType<Controller>();
  };
  ASSERT_TRUE(s.StepUntil([&] { return controller(b) != nullptr && controller(b)->started; }, 200));
  EXPECT_EQ(b.scenes().activeScene().buildIndex, 1);
  EXPECT_FALSE(b.log().Contains("does not exist here"));
  EXPECT_FALSE(controller(a)->started);  // sent to the others only
  EXPECT_TRUE(C(b).isMessageQueueRunning());

  // A late joiner follows the room's scene and gets what the room cached once it is there.
  s.In(a, [&] { C(a).Instantiate("Tank", {}, engine::Quaternion::identity()); });
  s.Step(2);
  engine::World& c = Add("c");
  s.In(c, [&] { C(c).SetAutomaticallySyncScene(true); });
  Join(c);
  ASSERT_TRUE(s.StepUntil([&] { return TankOf(c, 1001) != nullptr; }, 200));
  EXPECT_EQ(c.scenes().activeScene().buildIndex, 1);
}

struct Lossy : Online {
  Lossy() : Online(Settings()) {}
  static net::HubSettings Settings() {
    net::HubSettings h;
    h.latencyMs = 40;
    h.unreliableLoss = 0.3;
    h.seed = 7;
    return h;
  }
};

TEST_F(Lossy, StreamsKeepCopiesInPlaceDespiteLossAndLatency) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  Join(a), Join(b);
  engine::GameObject* tank = nullptr;
  s.In(a, [&] { tank = C(a).Instantiate("Tank", {0, 0, 0}, engine::Quaternion::identity()); });
  ASSERT_TRUE(s.StepUntil([&] { return TankOf(b, 1001) != nullptr; }));
  Tank* own = tank->GetComponent<Tank>();
  own->turret = -90;
  for (int i = 0; i < 100; ++i) {
    tank->transform().SetPosition({i * 0.05f, 0, 0});  // 2.5 units per second
    s.Step();
  }
  s.Step(30);
  Tank* copy = TankOf(b, 1001);
  EXPECT_EQ(copy->turret, -90);
  EXPECT_LT(engine::Vector3::Distance(copy->transform().position(), tank->transform().position()), 0.2f);
  // A state handed over directly moves the copy at once; on the owner it moves nothing.
  s.In(b, [&] { copy->GetComponent<net::TransformSync>()->ReceiveState({9, 0, 9}, {}, std::nullopt); });
  EXPECT_EQ(copy->transform().position(), engine::Vector3(9, 0, 9));
  s.In(a, [&] { tank->GetComponent<net::TransformSync>()->ReceiveState({9, 0, 9}, {}, std::nullopt); });
  EXPECT_NE(tank->transform().position(), engine::Vector3(9, 0, 9));
  // Reliable traffic is never lost: calls still arrive.
  s.In(b, [&] { copy->GetComponent<net::NetworkView>()->RPC("Order", RpcTarget::Others, std::int32_t{4}); });
  s.Step(10);
  EXPECT_EQ(own->calls, (std::vector<std::string>{"Order 4"}));
}

// The state carries no velocity: a copy takes it from the owner's last two states, so a steadily moving copy
// keeps up with its owner instead of trailing a tick behind; after a jump it stands still at the new place.
TEST_F(Online, CopiesTakeTheOwnersVelocityFromItsStatesAndStopAfterAJump) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  Join(a), Join(b);
  engine::GameObject* tank = nullptr;
  s.In(a, [&] { tank = C(a).Instantiate("Tank", {0, 0, 0}, engine::Quaternion::identity()); });
  ASSERT_TRUE(s.StepUntil([&] { return TankOf(b, 1001) != nullptr; }));
  engine::Transform& copy = TankOf(b, 1001)->transform();
  for (int i = 1; i <= 60; ++i) {
    tank->transform().SetPosition({i * 0.1f, 0, 0});  // 5 units a second
    s.Step();
  }
  // Easing toward the extrapolated place alone trails by about half a unit at this speed; without the
  // velocity the copy would trail a tick's travel more.
  EXPECT_LT(engine::Vector3::Distance(copy.position(), tank->transform().position()), 0.65f);
  const engine::Vector3 jumpedTo(-20, 0, 10);
  tank->transform().SetPosition(jumpedTo);
  auto* sync = TankOf(b, 1001)->GetComponent<net::TransformSync>();
  ASSERT_TRUE(
      s.StepUntil([&] { return engine::Vector3::Distance(sync->networkPosition(), jumpedTo) < 0.01f; }));
  s.Step(2);
  EXPECT_LT(engine::Vector3::Distance(copy.position(), jumpedTo), 0.01f);
}

TEST_F(Online, ServerClosingTheConnectionIsReportedOnce) {
  engine::World& a = Add("a");
  Join(a);
  ManagerOf(a).events.clear();
  // The server closes a client that is far over the call rate.
  s.In(a, [&] {
    for (int i = 0; i < 1100; ++i) ManagerView(a).RPC("Order", RpcTarget::Others, std::int32_t{i});
  });
  s.Step(5);
  EXPECT_EQ(ManagerOf(a).events, (std::vector<std::string>{"disconnected:DisconnectByServer"}));
  EXPECT_FALSE(C(a).inRoom());
  EXPECT_EQ(C(a).state(), net::ClientState::Disconnected);
}

// Room properties past the server's cap: the writer is told, no device applies them, and the room can still
// be joined.
TEST_F(Online, OversizedPropertiesAreRefusedAndTheRoomStaysJoinable) {
  engine::World& a = Add("a");
  Join(a);
  s.In(a, [&] {
    Table big;
    for (int i = 0; i < 40; ++i) big.Set("p" + std::to_string(i), Value(std::string(1000, 'x')));
    C(a).currentRoom()->SetCustomProperties(big);
  });
  s.Step(5);
  EXPECT_TRUE(a.log().Contains("Server refused a request: Properties over the room's size limit"));
  EXPECT_FALSE(C(a).currentRoom()->customProperties().Contains("p0"));
  engine::World& b = Add("b");
  Join(b);
  EXPECT_EQ(C(b).currentRoom()->name(), C(a).currentRoom()->name());
  EXPECT_FALSE(C(b).currentRoom()->customProperties().Contains("p0"));
}

TEST_F(Online, FailedRequestsAndDisconnectsAreReported) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  for (auto* w : {&a, &b}) ManagerOf(*w).autoJoin = false;
  for (auto* w : {&a, &b}) s.In(*w, [&] { C(*w).ConnectUsingSettings(); });
  ASSERT_TRUE(s.StepUntil([&] { return C(a).isConnectedAndReady() && C(b).isConnectedAndReady(); }));
  s.In(a, [&] { C(a).CreateRoom("duel", {}); });
  s.Step(2);
  s.In(b, [&] {
    C(b).CreateRoom("duel", {});
    EXPECT_FALSE(C(b).JoinRoom("other"));  // one request at a time
  });
  s.Step(2);
  s.In(b, [&] { C(b).JoinRoom("nowhere"); });
  s.Step(2);
  EXPECT_TRUE(ManagerOf(b).Saw("createfailed:" + std::to_string(net::kRoomExists)));
  EXPECT_TRUE(ManagerOf(b).Saw("joinfailed:" + std::to_string(net::kRoomNotFound)));
  s.In(b, [&] { C(b).JoinRoom("duel"); });
  ASSERT_TRUE(s.StepUntil([&] { return C(b).inRoom(); }));
  s.In(b, [&] { C(b).Disconnect(); });
  EXPECT_FALSE(C(b).isConnected());
  s.Step(3);
  EXPECT_TRUE(ManagerOf(b).Saw("disconnected:DisconnectByClientLogic"));
  EXPECT_TRUE(ManagerOf(a).Saw("left:2"));
  EXPECT_EQ(C(a).playerList().size(), 1u);
}

// A link that hands the client whatever a test wants, to play a broken or hostile server.
class ScriptedLink : public net::ClientTransport {
 public:
  explicit ScriptedLink(std::vector<net::TransportEvent> events) : events_(std::move(events)) {}
  void Send(std::vector<std::uint8_t>, bool) override {}
  void Poll(std::vector<net::TransportEvent>& out) override {
    if (!events_.empty()) out.push_back(std::move(events_.front())), events_.erase(events_.begin());
  }
  void Disconnect() override {}

 private:
  std::vector<net::TransportEvent> events_;
};

// Passes everything on to a hub link and counts the packets handed to it.
class CountingLink : public net::ClientTransport {
 public:
  CountingLink(std::unique_ptr<net::ClientTransport> inner, int& reliable)
      : inner_(std::move(inner)), reliable_(reliable) {}
  void Send(std::vector<std::uint8_t> packet, bool reliable) override {
    if (reliable) ++reliable_;
    inner_->Send(std::move(packet), reliable);
  }
  void Poll(std::vector<net::TransportEvent>& out) override { inner_->Poll(out); }
  void Disconnect() override { inner_->Disconnect(); }

 private:
  std::unique_ptr<net::ClientTransport> inner_;
  int& reliable_;
};

TEST_F(Online, OneFramesMessagesShareAPacket) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  int packets = 0;
  C(a).SetConnector([&](const std::string&, std::uint16_t) {
    return std::make_unique<CountingLink>(s.hub().Connect(), packets);
  });
  Join(a), Join(b);
  s.Step(2);
  packets = 0;
  s.In(a, [&] {
    for (int i = 0; i < 5; ++i) ManagerView(a).RPC("Order", RpcTarget::Others, std::int32_t{i});
    C(a).localPlayer().SetCustomProperties({{"level", Value(std::uint8_t{3})}});
  });
  s.Step();
  EXPECT_EQ(packets, 1);
  s.Step(2);
  EXPECT_EQ(ManagerOf(b).orders.size(), 5u);
}

// Keeps what the client hands its link (unreliable packets only), passing everything on.
class StateTap : public net::ClientTransport {
 public:
  StateTap(std::unique_ptr<net::ClientTransport> inner, std::vector<std::vector<std::uint8_t>>& unreliable)
      : inner_(std::move(inner)), unreliable_(unreliable) {}
  void Send(std::vector<std::uint8_t> packet, bool reliable) override {
    if (!reliable) unreliable_.push_back(packet);
    inner_->Send(std::move(packet), reliable);
  }
  void Poll(std::vector<net::TransportEvent>& out) override { inner_->Poll(out); }
  void Disconnect() override { inner_->Disconnect(); }

 private:
  std::unique_ptr<net::ClientTransport> inner_;
  std::vector<std::vector<std::uint8_t>>& unreliable_;
};

TEST_F(Online, EachTickSendsEveryViewsStateInOneMessage) {
  engine::World& a = Add("a");
  engine::World& b = Add("b");
  std::vector<std::vector<std::uint8_t>> sent;
  C(a).SetConnector(
      [&](const std::string&, std::uint16_t) { return std::make_unique<StateTap>(s.hub().Connect(), sent); });
  Join(a), Join(b);
  std::vector<engine::GameObject*> tanks;
  s.In(a, [&] {
    for (int i = 0; i < 3; ++i) tanks.push_back(C(a).Instantiate("Tank", {}, engine::Quaternion::identity()));
  });
  ASSERT_TRUE(s.StepUntil([&] { return TankOf(b, 1003) != nullptr; }));
  for (int i = 0; i < 3; ++i)
    tanks[i]->GetComponent<Tank>()->turret = static_cast<std::int16_t>(10 * (i + 1));
  sent.clear();
  s.Step(12);  // 240 ms: two or three ticks
  ASSERT_GE(sent.size(), 2u);
  for (const auto& packet : sent) {
    std::vector<net::Message> messages;
    ASSERT_TRUE(net::DecodePacket(packet, {}, messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, net::MsgType::Stream);
    std::vector<int> ids;
    for (const auto& state : messages[0].states) ids.push_back(state.viewId);
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1003}));
  }
  s.Step(5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TankOf(b, 1001 + i)->turret, 10 * (i + 1));
}

// Two devices, "a" (first) and "b" (second), in one room of a room server over ENet on loopback; step() runs the server and
// the devices frame by frame.
struct OnlineOverEnet : Online {
  void SetUp() override {
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    first = &Add("a");
    second = &Add("b");
    for (engine::World* w : {first, second}) {
      C(*w).SetConnector(net::EnetConnector());
      C(*w).settings().serverPort = server.port();
      s.In(*w, [&] { C(*w).ConnectUsingSettings(); });
      for (int i = 0; i < 1000 && !C(*w).inRoom(); ++i) step(1);
    }
    ASSERT_EQ(C(*second).currentRoom()->playerCount(), 2);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      server.Service(0, ms += s.frameMs());
      s.Step();
    }
  }
  net::RoomServer logic;
  net::EnetServer server{logic};
  std::int64_t ms = 0;
  engine::World* first = nullptr;
  engine::World* second = nullptr;
};

// Over ENet a device puts one datagram on the wire per send tick, however often it calls and the server
// writes to it: its calls, its states and its acknowledgements of what it read share the tick's datagram.
TEST_F(OnlineOverEnet, EachSendTickIsOneDatagram) {
  engine::World& a = *first;
  engine::World& b = *second;
  s.In(a, [&] {
    for (int i = 0; i < 3; ++i) C(a).Instantiate("Tank", {}, engine::Quaternion::identity());
  });
  step(20);
  const net::TransportTraffic before = C(a).traffic();
  const int frames = 50;  // a second of 20 ms frames: ten send ticks
  for (int i = 0; i < frames; ++i) {
    s.In(a, [&] { ManagerView(a).RPC("Order", RpcTarget::Others, std::int32_t{i}); });
    s.In(b, [&] { ManagerView(b).RPC("Order", RpcTarget::Others, std::int32_t{i}); });
    step(1);
  }
  const net::TransportTraffic after = C(a).traffic();
  EXPECT_GE(after.datagramsSent - before.datagramsSent, 5u);
  EXPECT_LE(after.datagramsSent - before.datagramsSent, static_cast<std::uint64_t>(frames / 5 + 1));
  step(20);
  EXPECT_EQ(ManagerOf(b).orders.size(), static_cast<std::size_t>(frames));
  EXPECT_EQ(ManagerOf(a).orders.size(), static_cast<std::size_t>(frames));
}

// Once welcomed, a device compresses its datagrams and the server reads them: a tick of repetitive calls
// takes fewer bytes on the wire than its messages.
TEST_F(OnlineOverEnet, AWelcomedDeviceCompressesItsDatagrams) {
  engine::World& a = *first;
  engine::World& b = *second;
  step(20);
  const net::TransportTraffic before = C(a).traffic();
  std::size_t messageBytes = 0;
  s.In(a, [&] {
    for (std::int32_t i = 0; i < 20; ++i) {
      ManagerView(a).RPC("Order", RpcTarget::Others, i);
      net::Message m;
      m.type = net::MsgType::Rpc;
      m.viewId = ManagerView(a).viewId();
      m.target = RpcTarget::Others;
      m.name = "Order";
      m.args = {Value(i)};
      messageBytes += net::EncodedSize(m);
    }
  });
  step(20);
  EXPECT_LT(C(a).traffic().bytesSent - before.bytesSent, messageBytes);
  EXPECT_EQ(ManagerOf(b).orders.size(), 20u);
}

// A server of another protocol version: one of version 1 closes the connection at this client's hello, which
// it does not know; one that welcomes with another version is left at once. Either way the device says why.
TEST_F(Online, AServerOfAnotherProtocolVersionEndsInADisconnectThatSaysWhy) {
  engine::World& a = Add("a");
  net::TransportEvent connected;
  connected.kind = net::TransportEvent::Kind::Connected;
  net::TransportEvent closedAtHello;
  closedAtHello.kind = net::TransportEvent::Kind::Disconnected;
  closedAtHello.reason = "closed by server: bad input";
  net::Message welcome;
  welcome.type = net::MsgType::Welcome;
  welcome.code = net::kProtocolVersion + 1;
  net::TransportEvent laterWelcome;
  net::EncodeMessage(welcome, laterWelcome.bytes);
  struct Row {
    std::vector<net::TransportEvent> events;
    std::string logged;
  };
  const std::vector<Row> rows = {
      {{connected, closedAtHello},
       "may speak another protocol version than " + std::to_string(net::kProtocolVersion)},
      {{connected, laterWelcome},
       "The server speaks protocol version " + std::to_string(net::kProtocolVersion + 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.logged);
    ManagerOf(a).events.clear();
    C(a).SetConnector(
        [&](const std::string&, std::uint16_t) { return std::make_unique<ScriptedLink>(row.events); });
    s.In(a, [&] { EXPECT_TRUE(C(a).ConnectUsingSettings()); });
    s.Step(3);
    EXPECT_EQ(ManagerOf(a).events,
              (std::vector<std::string>{"connected", "disconnected:ExceptionOnConnect"}));
    EXPECT_TRUE(a.log().Contains(row.logged));
    EXPECT_EQ(C(a).state(), net::ClientState::Disconnected);
  }
}

TEST_F(Online, UnreachableOrGarbledServerEndsInADisconnect) {
  engine::World& a = Add("a");
  C(a).SetConnector([](const std::string&, std::uint16_t) { return nullptr; });
  s.In(a, [&] { EXPECT_TRUE(C(a).ConnectUsingSettings()); });
  s.Step(2);
  EXPECT_EQ(ManagerOf(a).events, (std::vector<std::string>{"disconnected:ExceptionOnConnect"}));

  ManagerOf(a).events.clear();
  C(a).SetConnector([](const std::string&, std::uint16_t) {
    std::vector<net::TransportEvent> events(3);
    events[0].kind = net::TransportEvent::Kind::Connected;
    net::Message welcome;
    welcome.type = net::MsgType::Welcome;
    welcome.code = net::kProtocolVersion;
    net::EncodeMessage(welcome, events[1].bytes);
    events[2].bytes = {0xff, 0x01, 0x02};
    return std::make_unique<ScriptedLink>(std::move(events));
  });
  s.In(a, [&] { EXPECT_TRUE(C(a).ConnectUsingSettings()); });
  s.Step(3);
  EXPECT_EQ(ManagerOf(a).events,
            (std::vector<std::string>{"connected", "master", "disconnected:ConnectionLost"}));
  EXPECT_TRUE(a.log().Contains("Malformed message from the server"));
  EXPECT_EQ(C(a).state(), net::ClientState::Disconnected);
}

}  // namespace
}  // namespace simtest
