#include <gtest/gtest.h>

#include <algorithm>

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
      std::string error;
      ASSERT_TRUE(DecodePacket(bytes, {}, inbox, error)) << error;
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

TEST(RoomServer, UnverifiedPeersGetNothingBig) {
  Hub hub;
  RawClient silent{hub}, tiny{hub}, good{hub};
  Message shortHello = Hello("");
  shortHello.name = "1";  // 4 bytes: smaller than the welcome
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
  s.server.rpcPerSecond = 5;
  s.server.rpcDisconnectPerSecond = 10;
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
  auto stream = [](int view) {
    Message m = Of(MsgType::Stream);
    m.viewId = view;
    m.args = {Value(std::int16_t{7})};
    return m;
  };
  f.a.inbox.clear(), f.b.inbox.clear();
  f.b.Send({stream(1001), stream(2001), stream(999)});  // a's view, b's own, a scene view (the master's)
  f.a.Send({stream(999)});
  Pump(f.hub);
  f.a.Collect(), f.b.Collect();
  ASSERT_EQ(f.a.Count(MsgType::StreamEvent), 1);
  ASSERT_EQ(f.b.Count(MsgType::StreamEvent), 1);
  EXPECT_EQ(f.a.inbox.back().viewId, 2001);
  EXPECT_EQ(f.b.inbox.back().viewId, 999);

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

}  // namespace
}  // namespace net
