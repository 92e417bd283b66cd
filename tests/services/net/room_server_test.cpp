#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "services/net/hub.h"

namespace net {
namespace {

std::vector<std::uint8_t> Encode(const std::vector<Message>& ms) {
  std::vector<std::uint8_t> out;
  for (const auto& m : ms) EncodeMessage(m, out);
  return out;
}

Message Hello(const std::string& nick = "tanker") {
  Message m;
  m.type = MsgType::Hello;
  m.code = kProtocolVersion;
  m.name = "1.0";
  m.text = nick;
  return m;
}

Message Of(MsgType type) {
  Message m;
  m.type = type;
  return m;
}

// A client speaking the protocol directly, so tests can also speak it wrongly.
struct RawClient {
  Hub& hub;
  PeerId id = hub.ConnectRaw();
  std::vector<Message> inbox;
  bool closed = false;

  void Send(const std::vector<Message>& ms) { hub.SendRaw(id, Encode(ms)); }
  void Collect() {
    for (auto& bytes : hub.TakeRaw(id, &closed)) {
      engine::Status decoded = DecodePacket(bytes, {}, inbox);
      ASSERT_TRUE(decoded) << decoded.message();
    }
  }
  int Count(MsgType type) const {
    return static_cast<int>(
        std::count_if(inbox.begin(), inbox.end(), [&](auto& m) { return m.type == type; }));
  }
};

void Pump(Hub& hub, std::int64_t ms = 10) {
  hub.AdvanceTime(ms);
  hub.Pump();
}

bool LogHas(const Hub& hub, const std::string& part) {
  return std::any_of(hub.log().begin(), hub.log().end(),
                     [&](auto& l) { return l.find(part) != std::string::npos; });
}

// Two members in one room; returns after both joined.
struct RoomFixture {
  Hub hub;
  RawClient a{hub}, b{hub};
  explicit RoomFixture(HubSettings s = {}) : hub(s) {
    Message create = Of(MsgType::CreateRoom);
    create.maxPlayers = 4;
    a.Send({Hello("a"), create});
    Pump(hub);
    b.Send({Hello("b"), Of(MsgType::JoinRandom)});
    Pump(hub);
    a.Collect(), b.Collect();
  }
  Message Call(const std::string& name) {
    Message m = Of(MsgType::Rpc);
    m.viewId = 1001;
    m.target = RpcTarget::Others;
    m.name = name;
    return m;
  }
};

TEST(RoomServer, BadInputClosesOnlyThatClient) {
  std::vector<std::uint8_t> hello = Encode({Hello("bad")});
  Message forged = Of(MsgType::Instantiate);
  forged.viewId = 1001;  // actor 1's id, sent by actor 3
  struct Case {
    const char* what;
    std::vector<std::vector<std::uint8_t>> packets;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"garbage", {{0xde, 0xad, 0xbe, 0xef}}, "unknown message type"},
      {"truncated hello", {std::vector<std::uint8_t>(hello.begin(), hello.end() - 2)}, "truncated"},
      {"message before hello", {Encode({Of(MsgType::JoinRandom)})}, "before hello"},
      {"server message from a client", {hello, Encode({Of(MsgType::Welcome)})}, "server-to-client"},
      {"oversized", {hello, std::vector<std::uint8_t>(70000, 8)}, "oversized"},
      {"forged view id", {hello, Encode({Of(MsgType::JoinRandom), forged})}, "not owned"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RoomFixture f;
    RawClient bad{f.hub};
    for (auto& p : c.packets) f.hub.SendRaw(bad.id, p);
    Pump(f.hub);
    bad.Collect();
    EXPECT_TRUE(bad.closed);
    EXPECT_TRUE(LogHas(f.hub, c.reason));
    // The room goes on: a's call still reaches b.
    f.a.Send({f.Call("Ping")});
    Pump(f.hub);
    f.b.Collect();
    EXPECT_EQ(f.b.Count(MsgType::RpcEvent), 1);
  }
}

// A client of another protocol version, older (its hello names none) or newer, is told why and closed; the
// room goes on.
TEST(RoomServer, HellosOfAnotherProtocolVersionAreRefusedWithAReason) {
  Message older = Hello("a client of version one");
  older.type = MsgType::HelloV1;
  Message newer = Hello("a client of a later version");
  newer.code = kProtocolVersion + 1;
  // A later version may lay its hello out otherwise after the version: here one more field.
  std::vector<std::uint8_t> laidOutOtherwise = Encode({newer});
  laidOutOtherwise.push_back(0x7f);
  for (const auto& [hello, version] :
       {std::pair{Encode({older}), 1}, std::pair{Encode({newer}), kProtocolVersion + 1},
        std::pair{laidOutOtherwise, kProtocolVersion + 1}}) {
    SCOPED_TRACE(hello.size());
    RoomFixture f;
    RawClient other{f.hub};
    f.hub.SendRaw(other.id, hello);
    Pump(f.hub);
    other.Collect();
    EXPECT_TRUE(other.closed);
    EXPECT_EQ(other.Count(MsgType::Welcome), 0);
    ASSERT_EQ(other.Count(MsgType::OpFailed), 1);
    EXPECT_EQ(other.inbox[0].code2, static_cast<int>(ErrorCode::ProtocolMismatch));
    EXPECT_TRUE(LogHas(f.hub, "hello of protocol version " + std::to_string(version) + " refused"));
    f.a.Send({f.Call("Ping")});
    Pump(f.hub);
    f.b.Collect();
    EXPECT_EQ(f.b.Count(MsgType::RpcEvent), 1);
  }
}

TEST(RoomServer, UnverifiedPeersGetNothingBig) {
  Hub hub;
  RawClient silent{hub}, tiny{hub}, good{hub};
  Message shortHello = Hello("");
  shortHello.name = "1";  // 5 bytes: smaller than the welcome
  tiny.Send({shortHello});
  good.Send({Hello()});
  Pump(hub);
  tiny.Collect(), good.Collect();
  EXPECT_TRUE(tiny.closed);
  EXPECT_TRUE(tiny.inbox.empty());
  ASSERT_EQ(good.Count(MsgType::Welcome), 1);
  Pump(hub, 2100);
  silent.Collect(), good.Collect();
  EXPECT_TRUE(silent.closed);
  EXPECT_FALSE(good.closed);
}

TEST(RoomServer, ConnectionsPerAddressAreCapped) {
  HubSettings s;
  s.server.maxConnectionsPerAddress = 2;
  Hub hub(s);
  RawClient a{hub}, b{hub}, c{hub};
  Pump(hub);
  a.Collect(), b.Collect(), c.Collect();
  EXPECT_FALSE(a.closed);
  EXPECT_FALSE(b.closed);
  EXPECT_TRUE(c.closed);
}

TEST(RoomServer, RemoteCallsAreThrottledThenDisconnected) {
  HubSettings s;
  s.server.rpc = {5, 10};
  RoomFixture f(s);
  f.b.inbox.clear();
  std::vector<Message> burst(8, f.Call("Burst"));
  f.a.Send(burst);
  Pump(f.hub);
  f.a.Collect(), f.b.Collect();
  EXPECT_EQ(f.b.Count(MsgType::RpcEvent), 5);
  EXPECT_FALSE(f.a.closed);
  Pump(f.hub, 1000);
  f.a.Send(std::vector<Message>(11, f.Call("Flood")));
  Pump(f.hub);
  f.a.Collect();
  EXPECT_TRUE(f.a.closed);
}

TEST(RoomServer, SilentClientTimesOutAndRoomCarriesOn) {
  HubSettings s;
  s.server.idleTimeoutMs = 3000;
  RoomFixture f(s);
  f.b.inbox.clear();
  for (int i = 0; i < 4; ++i) {
    f.b.Send({Of(MsgType::TimeRequest)});  // b keeps talking, a has vanished
    Pump(f.hub, 1000);
  }
  f.a.Collect(), f.b.Collect();
  EXPECT_TRUE(f.a.closed);
  ASSERT_EQ(f.b.Count(MsgType::MasterChanged), 1);
  ASSERT_EQ(f.b.Count(MsgType::PlayerLeft), 1);
  auto master = std::find_if(f.b.inbox.begin(), f.b.inbox.end(),
                             [](auto& m) { return m.type == MsgType::MasterChanged; });
  EXPECT_EQ(master->actor, 2);
}

// a is actor 1 (master), b actor 2. Streams and removal of buffered calls are honoured only from the member
// in charge of the view; nobody can forge another member's state.
TEST(RoomServer, OnlyTheViewsOwnerStreamsOrRemovesItsCalls) {
  RoomFixture f;
  auto stream = [](std::vector<int> views) {
    Message m = Of(MsgType::Stream);
    for (int view : views) m.states.push_back({view, {1, 7}});
    return m;
  };
  auto ids = [](const Message& m) {
    std::vector<int> out;
    for (const auto& s : m.states) out.push_back(s.viewId);
    return out;
  };
  f.a.inbox.clear(), f.b.inbox.clear();
  // a's view, b's own, a scene view (the master's): only b's own goes on, and a message of nothing but
  // another's views goes nowhere.
  f.b.Send({stream({1001, 2001, 999}), stream({1001})});
  f.a.Send({stream({999})});
  Pump(f.hub);
  f.a.Collect(), f.b.Collect();
  ASSERT_EQ(f.a.Count(MsgType::StreamEvent), 1);
  ASSERT_EQ(f.b.Count(MsgType::StreamEvent), 1);
  EXPECT_EQ(ids(f.a.inbox.back()), std::vector<int>{2001});
  EXPECT_EQ(f.a.inbox.back().actor, 2);
  EXPECT_EQ(f.a.inbox.back().states[0].bytes, (std::vector<std::uint8_t>{1, 7}));
  EXPECT_EQ(ids(f.b.inbox.back()), std::vector<int>{999});

  Message buffered = f.Call("Pickup");
  buffered.viewId = 500;
  buffered.target = RpcTarget::AllBuffered;
  Message remove = Of(MsgType::RemoveRpcs);
  remove.viewId = 500;
  f.a.Send({buffered});
  f.b.Send({remove});  // not the master: ignored
  Pump(f.hub);
  RawClient c{f.hub};
  c.Send({Hello("c"), Of(MsgType::JoinRandom)});
  Pump(f.hub);
  c.Collect();
  EXPECT_EQ(c.Count(MsgType::RpcEvent), 1);
  f.a.Send({remove});
  Pump(f.hub);
  RawClient d{f.hub};
  d.Send({Hello("d"), Of(MsgType::JoinRandom)});
  Pump(f.hub);
  d.Collect();
  EXPECT_EQ(d.Count(MsgType::Joined), 1);
  EXPECT_EQ(d.Count(MsgType::RpcEvent), 0);
}

TEST(RoomServer, JoinRequestCarriesTheCurrentNickname) {
  Hub hub;
  RawClient a{hub};
  Message create = Of(MsgType::CreateRoom);
  create.text = "renamed";
  a.Send({Hello("first"), create});
  Pump(hub);
  a.Collect();
  auto joined =
      std::find_if(a.inbox.begin(), a.inbox.end(), [](auto& m) { return m.type == MsgType::Joined; });
  ASSERT_NE(joined, a.inbox.end());
  ASSERT_EQ(joined->players.size(), 1u);
  EXPECT_EQ(joined->players[0].nickname, "renamed");
}

// A buffered call of about 49 KB: four arrays of 1024 vectors.
Message BigBufferedCall() {
  Message m = Of(MsgType::Rpc);
  m.viewId = 1001;
  m.target = RpcTarget::OthersBuffered;
  m.name = "Hoard";
  for (int i = 0; i < 4; ++i)
    m.args.emplace_back(std::vector<engine::Vector3>(1024, engine::Vector3{1, 2, 3}));
  return m;
}

const Message* Find(const RawClient& c, MsgType type, int after = 0) {
  int seen = 0;
  for (const auto& m : c.inbox)
    if (m.type == type && seen++ >= after) return &m;
  return nullptr;
}

// 2,048 calls of ~50 KB under the call rate, as in the attack: the room keeps at most its byte budget, the
// sender is refused and then disconnected, and the room and its other member go on.
TEST(RoomServer, BufferedCallsAreBoundedInBytesAndTheFloodingSenderGoes) {
  RoomFixture f;
  const ServerSettings& limits = f.hub.server().settings();
  const auto call = Encode({BigBufferedCall()});
  std::size_t peak = 0, peakRoom = 0;
  for (int i = 0; i < 2048 && !f.a.closed; ++i) {
    f.hub.SendRaw(f.a.id, call);
    if (i % 20 == 19) {  // 200 a second
      Pump(f.hub, 100);
      f.a.Collect(), f.b.Collect();
      peak = std::max(peak, f.hub.server().budgetedBytes());
      peakRoom = std::max(peakRoom, f.hub.server().largestRoomBytes());
      EXPECT_EQ(f.hub.server().budgetedBytes(), f.hub.server().RecountBudgetedBytes());
    }
  }
  Pump(f.hub);
  f.a.Collect(), f.b.Collect();
  EXPECT_TRUE(f.a.closed);
  EXPECT_TRUE(LogHas(f.hub, "kept sending past the room's budget"));
  EXPECT_LE(peak, limits.maxRoomBytes + 2 * 1024 * 1024);  // the room, and what is in flight to b
  EXPECT_LE(peakRoom, limits.maxRoomBytes);
  EXPECT_GT(peakRoom, limits.maxRoomBytes * 3 / 4);
  const Message* refusal = Find(f.a, MsgType::OpFailed);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->code, static_cast<int>(MsgType::Rpc));
  EXPECT_EQ(refusal->code2, static_cast<int>(ErrorCode::TooLarge));
  // b got every call that was kept, and only those; the room carries on without a.
  const int relayed = f.b.Count(MsgType::RpcEvent);
  EXPECT_GT(relayed, 40);
  EXPECT_LT(relayed, 100);
  EXPECT_FALSE(f.b.closed);
  RawClient c{f.hub};
  c.Send({Hello("c"), Of(MsgType::JoinRandom)});
  Pump(f.hub);
  c.Collect();
  EXPECT_EQ(c.Count(MsgType::Joined), 1);
  EXPECT_EQ(f.hub.server().budgetedBytes(), f.hub.server().RecountBudgetedBytes());
}

// Two such senders in two rooms: with a server budget for about two full rooms, a third room is refused
// while the two go on.
TEST(RoomServer, TheServerBudgetRefusesNewRooms) {
  HubSettings s;
  s.server.maxRoomBytes = 512 * 1024;
  s.server.maxQueuedBytesPerConnection = 640 * 1024;
  s.server.maxServerBytes = 1280 * 1024;
  ASSERT_TRUE(s.server.Validate());
  Hub hub(s);
  std::vector<std::unique_ptr<RawClient>> hoarders;
  for (int r = 0; r < 2; ++r) {
    auto& c = *hoarders.emplace_back(std::make_unique<RawClient>(hub));
    c.Send({Hello("h"), Of(MsgType::CreateRoom)});
    Pump(hub);
    for (int i = 0; i < 12; ++i) c.Send({BigBufferedCall()});
    Pump(hub, 100);
    c.Collect();
    EXPECT_FALSE(c.closed);
  }
  EXPECT_LE(hub.server().budgetedBytes(), 2 * s.server.maxRoomBytes);
  RawClient late{hub};
  late.Send({Hello("late"), Of(MsgType::CreateRoom)});
  Pump(hub);
  late.Collect();
  const Message* refusal = Find(late, MsgType::OpFailed);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->code2, static_cast<int>(ErrorCode::ServerFull));
  EXPECT_EQ(refusal->text, "Server busy");
  EXPECT_EQ(hub.server().roomCount(), 2u);
  // Once a hoarder leaves, its room's bytes are free again.
  hoarders[0]->Send({Of(MsgType::LeaveRoom)});
  late.Send({Of(MsgType::CreateRoom)});
  Pump(hub);
  late.Collect();
  EXPECT_EQ(late.Count(MsgType::Joined), 1);
}

// A member that never reads what it is sent is closed at its queue's budget; the others go on.
TEST(RoomServer, AConnectionThatDoesNotReadIsClosedAtItsQueueBudget) {
  HubSettings s;
  s.server.maxRoomBytes = 512 * 1024;
  s.server.maxQueuedBytesPerConnection = 640 * 1024;
  RoomFixture f(s);
  RawClient deaf{f.hub};
  deaf.Send({Hello("deaf"), Of(MsgType::JoinRandom)});
  Pump(f.hub);
  Message big = BigBufferedCall();
  big.target = RpcTarget::Others;
  for (int i = 0; i < 20; ++i) {
    f.a.Send({big});
    Pump(f.hub, 100);
    f.a.Collect(), f.b.Collect();
    EXPECT_LE(f.hub.server().queuedBytes(deaf.id), s.server.maxQueuedBytesPerConnection);
  }
  EXPECT_TRUE(LogHas(f.hub, "not reading its messages"));
  EXPECT_EQ(f.b.Count(MsgType::RpcEvent), 20);
  EXPECT_EQ(f.b.Count(MsgType::PlayerLeft), 1);
  EXPECT_FALSE(f.a.closed || f.b.closed);
  // What b took no longer counts against it.
  EXPECT_EQ(f.hub.server().queuedBytes(f.b.id), 0u);
  deaf.Collect();
  EXPECT_TRUE(deaf.closed);
}

// Properties written in several changes (64 KiB in all, as in the attack): past the cap each change is
// refused and its writer told; a joiner still gets a reply within one packet, holding every kept change.
TEST(RoomServer, PropertiesAreCappedSoTheRoomCanAlwaysBeJoined) {
  RoomFixture f;
  const ServerSettings& limits = f.hub.server().settings();
  f.a.inbox.clear(), f.b.inbox.clear();
  int sent = 0;
  for (int actor : {0, 1, 2}) {  // the room, then each player
    for (int chunk = 0; chunk < 8; ++chunk) {
      Message set = Of(MsgType::SetProperties);
      set.actor = actor;
      for (int k = 0; k < 8; ++k)
        set.props.Set("k" + std::to_string(chunk * 8 + k), Value(std::string(1000, 'x')));
      (actor == 2 ? f.b : f.a).Send({set});
      ++sent;
    }
    Pump(f.hub, 1000);  // under the property rate
  }
  f.a.Collect(), f.b.Collect();
  const int kept = f.b.Count(MsgType::PropertiesChanged);
  const int refused = f.a.Count(MsgType::OpFailed) + f.b.Count(MsgType::OpFailed);
  EXPECT_EQ(kept + refused, sent);
  EXPECT_GT(refused, 0);
  EXPECT_LE(kept * 8 * 1000, static_cast<int>(limits.maxPropertyBytes));
  const Message* refusal = Find(f.a, MsgType::OpFailed);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->code, static_cast<int>(MsgType::SetProperties));
  EXPECT_EQ(refusal->code2, static_cast<int>(ErrorCode::TooLarge));

  RawClient c{f.hub};
  c.Send({Hello("c"), Of(MsgType::JoinRandom)});
  Pump(f.hub);
  for (auto& bytes : f.hub.TakeRaw(c.id)) {
    EXPECT_LE(bytes.size(), limits.maxPacketBytes);
    engine::Status decoded = DecodePacket(bytes, {}, c.inbox);
    ASSERT_TRUE(decoded) << decoded.message();
  }
  const Message* joined = Find(c, MsgType::Joined);
  ASSERT_NE(joined, nullptr);
  std::size_t keys = joined->props.size();
  for (const auto& p : joined->players) keys += p.props.size();
  EXPECT_EQ(keys, static_cast<std::size_t>(kept * 8));
}

// Property changes and state streams have per-second limits like remote calls: past the first the rest of
// the second is dropped (the sender told once), far past it the sender is disconnected.
TEST(RoomServer, PropertyChangesAndStreamsAreRateLimited) {
  struct Case {
    const char* what;
    MsgType request;
    MsgType relayed;
  };
  for (const Case& c : {Case{"properties", MsgType::SetProperties, MsgType::PropertiesChanged},
                        Case{"streams", MsgType::Stream, MsgType::StreamEvent}}) {
    SCOPED_TRACE(c.what);
    HubSettings s;
    s.server.properties = {5, 10};
    s.server.streams = {5, 10};
    RoomFixture f(s);
    f.b.inbox.clear(), f.a.inbox.clear();
    Message m = Of(c.request);
    m.states = {{1001, {0}}};
    m.props.Set("score", Value(std::int32_t{1}));
    f.a.Send(std::vector<Message>(8, m));
    Pump(f.hub);
    f.a.Collect(), f.b.Collect();
    EXPECT_EQ(f.b.Count(c.relayed), 5);
    ASSERT_EQ(f.a.Count(MsgType::OpFailed), 1);
    EXPECT_EQ(Find(f.a, MsgType::OpFailed)->code2, static_cast<int>(ErrorCode::RateLimited));
    EXPECT_FALSE(f.a.closed);
    Pump(f.hub, 1000);
    f.a.Send(std::vector<Message>(11, m));
    Pump(f.hub);
    f.a.Collect(), f.b.Collect();
    EXPECT_TRUE(f.a.closed);
    EXPECT_FALSE(f.b.closed);
  }
}

// One tick of a device's states: a single view's, its bytes the sequence number.
Message State(int view, int seq) {
  Message m = Of(MsgType::Stream);
  m.states = {{view, {static_cast<std::uint8_t>(seq)}}};
  return m;
}

// The view and sequence number of a relayed tick.
std::pair<int, int> ViewAndSeq(const Message& event) {
  return {event.states.at(0).viewId, event.states.at(0).bytes.at(0)};
}

// What waits for one connection's next unreliable packet is capped at one datagram: past it, an older tick of
// the same device goes first, then the oldest tick.
TEST(RoomServer, StatesPastOneDatagramDropTheOldestFirst) {
  Message event = State(1001, 0);
  event.type = MsgType::StreamEvent;
  event.actor = 1;
  std::vector<std::uint8_t> one;
  EncodeMessage(event, one);
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> sent, kept;  // view (1001: device a, 3001: device c), seq
  };
  const std::vector<Case> cases = {
      {"an older tick of the same device goes first",
       {{3001, 0}, {1001, 0}, {3001, 1}, {1001, 1}},
       {{3001, 0}, {3001, 1}, {1001, 1}}},
      {"else the oldest goes",
       {{1001, 0}, {1001, 1}, {1001, 2}, {3001, 0}},
       {{1001, 1}, {1001, 2}, {3001, 0}}},
      {"a flood of one device keeps its newest",
       {{1001, 0}, {1001, 1}, {1001, 2}, {1001, 3}, {1001, 4}},
       {{1001, 2}, {1001, 3}, {1001, 4}}},
      {"within the cap nothing goes", {{1001, 0}, {1001, 1}}, {{1001, 0}, {1001, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HubSettings s;
    s.server.maxPendingUnreliableBytes = 3 * one.size();
    RoomFixture f(s);
    RawClient third{f.hub};
    third.Send({Hello("c"), Of(MsgType::JoinRandom)});
    Pump(f.hub);
    f.b.Collect();
    f.b.inbox.clear();
    for (auto [view, seq] : c.sent) (view == 1001 ? f.a : third).Send({State(view, seq)});
    Pump(f.hub);
    f.b.Collect();
    std::vector<std::pair<int, int>> kept;
    for (const Message& m : f.b.inbox)
      if (m.type == MsgType::StreamEvent) kept.push_back(ViewAndSeq(m));
    EXPECT_EQ(kept, c.kept);
    // Dropped states no longer count as queued.
    EXPECT_EQ(f.hub.server().queuedBytes(f.b.id), 0u);
  }
}

// A flood of states within one send does not hold up or cost reliable messages: every call arrives, in order,
// beside at most one datagram of the newest states.
TEST(RoomServer, ReliableMessagesSurviveAFloodOfStates) {
  HubSettings s;
  s.server.streams = {100000, 100000};
  RoomFixture f(s);
  f.b.inbox.clear();
  constexpr int kPackets = 20, kStates = 50;
  for (int i = 0; i < kPackets; ++i) {
    std::vector<Message> packet;
    for (int k = 0; k < kStates; ++k) {  // ticks of the device's two views
      Message tick = State(1001, (i * kStates + k) % 256);
      tick.states.push_back({1002, tick.states[0].bytes});
      packet.push_back(tick);
    }
    packet.push_back(f.Call("Shot" + std::to_string(i)));
    f.a.Send(packet);
  }
  Pump(f.hub);
  std::size_t unreliableBytes = 0;
  for (auto& bytes : f.hub.TakeRaw(f.b.id)) {
    std::vector<Message> ms;
    ASSERT_TRUE(DecodePacket(bytes, {}, ms));
    if (!ms.empty() && ms[0].type == MsgType::StreamEvent) unreliableBytes += bytes.size();
    f.b.inbox.insert(f.b.inbox.end(), ms.begin(), ms.end());
  }
  EXPECT_LE(unreliableBytes, s.server.maxPendingUnreliableBytes);
  std::vector<std::string> calls;
  int newest[2] = {-1, -1};
  for (const Message& m : f.b.inbox) {
    if (m.type == MsgType::RpcEvent) calls.push_back(m.name);
    if (m.type != MsgType::StreamEvent) continue;
    for (const ViewState& state : m.states) newest[state.viewId - 1001] = state.bytes.at(0);
  }
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(kPackets));
  for (int i = 0; i < kPackets; ++i)
    EXPECT_EQ(calls[static_cast<std::size_t>(i)], "Shot" + std::to_string(i));
  EXPECT_EQ(newest[0], (kPackets * kStates - 1) % 256);
  EXPECT_EQ(newest[1], (kPackets * kStates - 1) % 256);
}

// A room's event is encoded once and, when nothing else waits for its recipients, sent as one packet to all.
TEST(RoomServer, PeersSentTheSameMessagesShareAPacket) {
  ServerSettings settings;
  RoomServer server(settings);
  Message create = Of(MsgType::CreateRoom);
  for (PeerId p = 1; p <= 3; ++p) {
    server.OnConnect(p, p, "peer", 0);
    server.OnReceive(p, Encode({Hello(), p == 1 ? create : Of(MsgType::JoinRandom)}), 0);
  }
  std::vector<OutPacket> out;
  server.TakeOutgoing(out);
  Message call = Of(MsgType::Rpc);
  call.viewId = 1001;
  call.target = RpcTarget::Others;
  call.name = "Shot";
  server.OnReceive(1, Encode({call}), 0);
  out.clear();
  server.TakeOutgoing(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].peers, (std::vector<PeerId>{2, 3}));
  // Peer 3 also waits for a time reply: its packet differs, so it gets one of its own.
  server.OnReceive(1, Encode({call}), 0);
  server.OnReceive(3, Encode({Of(MsgType::TimeRequest)}), 0);
  out.clear();
  server.TakeOutgoing(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].peers, std::vector<PeerId>{2});
  EXPECT_EQ(out[1].peers, std::vector<PeerId>{3});
  std::vector<Message> got;
  ASSERT_TRUE(DecodePacket(out[1].bytes, {}, got));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, MsgType::RpcEvent);
  EXPECT_EQ(got[1].type, MsgType::TimeReply);
}

// 1,024 connections from 32 addresses, some never saying hello and the rest never entering a room, as in
// the attack: they are closed within the time-outs and a real client then gets a slot and a room.
TEST(RoomServer, IdleConnectionsLoseTheirSlots) {
  ServerSettings s;
  RoomServer server(s);
  std::vector<ClosedPeer> closed;
  auto reap = [&](std::int64_t now) {
    server.Update(now);
    std::vector<OutPacket> out;
    server.TakeOutgoing(out);
    closed.clear();
    server.TakeClosed(closed);
    for (const auto& c : closed) server.OnDisconnect(c.peer, now);
  };
  const auto hello = Encode({Hello("idle")});
  PeerId id = 1;
  for (std::uint32_t address = 1; address <= 32; ++address) {
    for (int i = 0; i < 32; ++i, ++id) {
      ASSERT_EQ(server.OnConnect(id, address, "10.0.0." + std::to_string(address), 0), CloseReason::None);
      if (i % 2 == 0) server.OnReceive(id, hello, 0);
    }
  }
  EXPECT_EQ(server.OnConnect(id, 99, "real", 0), CloseReason::ServerFull);
  EXPECT_EQ(server.OnConnect(id, 1, "same address", 0), CloseReason::ServerFull);
  reap(s.helloTimeoutMs + 1);
  EXPECT_EQ(server.peerCount(), 512u);
  EXPECT_EQ(closed.front().reason, CloseReason::Timeout);
  for (std::int64_t t = 1000; t <= s.roomlessTimeoutMs + 1000; t += 1000) {
    for (PeerId p = 1; p < id; p += 2)
      server.OnReceive(p, Encode({Of(MsgType::TimeRequest)}), t);  // not silent
    reap(t);
  }
  EXPECT_EQ(server.peerCount(), 0u);
  EXPECT_EQ(closed.front().reason, CloseReason::NoRoom);
  ASSERT_EQ(server.OnConnect(id, 99, "real", s.roomlessTimeoutMs + 1000), CloseReason::None);
  server.OnReceive(id, Encode({Hello("real"), Of(MsgType::CreateRoom)}), s.roomlessTimeoutMs + 1000);
  EXPECT_EQ(server.roomCount(), 1u);
}

TEST(RoomServer, PeerTextIsEscapedInTheLog) {
  Hub hub;
  RawClient a{hub};
  Message create = Of(MsgType::CreateRoom);
  create.name = "room\n00:00:00 room \"x\" removed";
  a.Send({Hello("evil\r\n\x1b[2Jnick\\"), create});
  Pump(hub);
  for (const auto& line : hub.log())
    for (char ch : line) EXPECT_FALSE(std::iscntrl(static_cast<unsigned char>(ch))) << line;
  EXPECT_TRUE(LogHas(hub, "\"evil\\r\\n\\x1b[2Jnick\\\\\""));
  EXPECT_TRUE(LogHas(hub, "room \"room\\n00:00:00 room \\\"x\\\" removed\" created"));
}

TEST(ServerSettings, LimitsAreSetByNameAndChecked) {
  ServerSettings s;
  EXPECT_TRUE(s.Validate());
  EXPECT_TRUE(s.Set("maxRoomBytes", "8388608"));
  EXPECT_EQ(s.maxRoomBytes, 8u * 1024 * 1024);
  EXPECT_TRUE(s.Set("streamsPerSecond", "100"));
  EXPECT_EQ(s.streams.perSecond, 100u);
  EXPECT_TRUE(s.Set("roomlessTimeoutMs", "5000"));
  EXPECT_EQ(s.roomlessTimeoutMs, 5000);
  for (auto [key, value] : {std::pair{"noSuchLimit", "1"},
                            {"maxPeers", "-1"},
                            {"maxPeers", "12x"},
                            {"maxPeers", ""},
                            {"maxPeers", "99999999999"}})
    EXPECT_EQ(s.Set(key, value).code(), kBadSettings) << key << "=" << value;
  // Each key Keys() lists can be set.
  for (const auto& key : ServerSettings::Keys()) EXPECT_TRUE(ServerSettings().Set(key, "1")) << key;
  ServerSettings tooBig;
  tooBig.maxPropertyBytes = tooBig.maxPacketBytes;  // the join reply could not fit
  EXPECT_NE(tooBig.Validate().message().find("maxPropertyBytes"), std::string::npos);
  ServerSettings smallQueue;
  smallQueue.maxQueuedBytesPerConnection = smallQueue.maxRoomBytes;
  EXPECT_FALSE(smallQueue.Validate());
}

}  // namespace
}  // namespace net
