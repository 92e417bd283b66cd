/*
 * Checks that messages written to bytes read back the same, and that damaged or oversized packets
 * are refused. The tests build Message values, join them into one packet with EncodeMessage and
 * read it with DecodePacket, which takes limits and, for calls sent by place, a CallNames table.
 * They then compare what came back with what went in, or expect kMalformed. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "services/net/message.h"

namespace net {
namespace {

// Appends the messages back to back, the way one packet carries several. No table is passed, so a
// call given by name is written as text.
std::vector<std::uint8_t> Encode(const std::vector<Message>& ms) {
  std::vector<std::uint8_t> out;
  for (const auto& m : ms) EncodeMessage(m, out);
  return out;
}

Message PropertiesOf(Value v) {
  Message m;
  m.type = MsgType::SetProperties;
  m.actor = 2;
  m.props = {{"k", std::move(v)}};
  return m;
}

// Each value type comes back as the same type: a byte stays a byte, a short stays a short.
TEST(Message, ValuesKeepTheirType) {
  // The smallest int32 is written as a subtraction because 2147483648 does not fit an int, so its
  // negation would have a wider type.
  const std::vector<Value> values = {
      Value(),
      Value(true),
      Value(std::uint8_t{255}),
      Value(std::int16_t{-32768}),
      Value(std::int32_t{-2147483647 - 1}),
      Value(std::int32_t{7}),
      Value(1.25f),
      Value("Reviving... "),
      Value(engine::Vector3(1, -2, 3.5f)),
      Value(engine::Quaternion::Euler(0, 90, 0)),
      Value(std::vector<std::int16_t>{123, -45}),
      Value(std::vector<std::int32_t>{0, 12}),
      Value(std::vector<engine::Vector3>{{1, 2, 3}, {4, 5, 6}}),
      Value(Table{{"inner", Table{{"b", std::uint8_t{1}}}}}),
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.ToString());
    std::vector<Message> out;
    engine::Status decoded = DecodePacket(Encode({PropertiesOf(v)}), {}, out);
    ASSERT_TRUE(decoded) << decoded.message();
    ASSERT_EQ(out.size(), 1u);
    const Value* back = out[0].props.Find("k");
    ASSERT_NE(back, nullptr);
    // The type is compared on its own, so the test does not rest on how equality treats equal
    // numbers of different types.
    EXPECT_EQ(back->type(), v.type());
    EXPECT_EQ(*back, v);
  }
}

TEST(Message, EveryTruncationIsRefused) {
  Message rpc;
  rpc.type = MsgType::Rpc;
  rpc.viewId = 2001;
  rpc.target = RpcTarget::AllBufferedViaServer;
  rpc.name = "Drop";
  rpc.args = {engine::Vector3(1, 2, 3), Value(Table{{"x", 1}})};
  Message joined;
  joined.type = MsgType::Joined;
  joined.players = {{1, "a", {{"team", std::uint8_t{0}}}}};
  auto bytes = Encode({rpc, joined});
  // Starts at the empty packet and stops one byte short of the whole one, so each packet tried
  // lacks at least its last byte.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<Message> out;
    // A cut at a message boundary is a shorter valid packet; everywhere else decoding must fail.
    if (DecodePacket({bytes.data(), n}, {}, out)) {
      EXPECT_EQ(n, Encode({rpc}).size());
    }
  }
}

TEST(Message, LimitsAndForgedCountsAreRefused) {
  DecodeLimits limits;
  limits.maxTableEntries = 2;
  std::vector<Message> out;
  Message big = PropertiesOf(1);
  // With "k" already there this makes three entries, one over the limit of two.
  big.props.Set("a", 1), big.props.Set("b", 2);
  EXPECT_EQ(DecodePacket(Encode({big}), limits, out).code(), kMalformed);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Only the error code is checked, not its cause. After a change to the wire format these bytes
  // need another look, as a case could still be refused for a reason other than the one it names.
  const std::vector<Case> cases = {
      {"unknown type", {0xEE}},
      {"text longer than the packet", {1, 0xFF, 0xFF, 0x03, 'a'}},
      {"array count far over the bytes", {6, 0, 12, 1, 1, 'k', 10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"bad bool", {6, 0, 12, 1, 1, 'k', 1, 7}},
      {"bad value tag", {6, 0, 12, 1, 1, 'k', 99}},
      {"bad rpc target", {8, 2, 9, 0, 1, 'x', 0}},
      {"overlong varint", {11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    out.clear();
    EXPECT_EQ(DecodePacket(c.bytes, {}, out).code(), kMalformed) << c.what;
  }
}

// From here on, plain Table in this namespace means this function and hides the type net::Table; a
// test below that needs the type must write net::Table. EXPECT is used because ASSERT cannot stand
// in a function that returns a value.
CallNames Table(std::vector<std::string> names) {
  CallNames table;
  EXPECT_TRUE(table.Set(std::move(names)));
  return table;
}

// A call named in the table travels as its place; the server, without a table, keeps the place and relays the
// bytes as they came, and a client with the table reads the name back. Other names travel as text.
TEST(Message, CallNamesTravelAsTheirPlaces) {
  // Places count from 1 in the order given: "CmdShoot" is 1 and "CmdShootBot" is 2.
  const CallNames table = Table({"CmdShoot", "CmdShootBot"});
  struct Case {
    MsgType type;
    RpcTarget target;
    std::string name;
    std::uint32_t code;  // 0: not in the table
  };
  const std::vector<Case> cases = {
      {MsgType::Rpc, RpcTarget::AllViaServer, "CmdShootBot", 2},
      {MsgType::Rpc, RpcTarget::Player, "CmdShoot", 1},
      {MsgType::Rpc, RpcTarget::Others, "Unlisted", 0},
      {MsgType::RpcEvent, RpcTarget::All, "CmdShootBot", 2},
      {MsgType::RpcEvent, RpcTarget::All, "Unlisted", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Message m;
    m.type = c.type;
    m.viewId = 1001;
    m.target = c.type == MsgType::Rpc ? c.target : RpcTarget::All;
    // Set in each row, so reading 0 back below shows that a call to several members does not carry
    // it.
    m.actor = 2;
    m.name = c.name;
    m.args = {Value(std::vector<std::int16_t>{12, -40}), Value(std::int16_t{90})};
    m.time = 77;
    std::vector<std::uint8_t> coded, text;
    EncodeMessage(m, coded, &table);
    EncodeMessage(m, text);
    // A place saves the name's letters and one byte more: 12 bytes for "CmdShootBot", none for
    // "Unlisted".
    EXPECT_EQ(coded.size() + (c.code != 0 ? c.name.size() + 1 : 0), text.size());

    std::vector<Message> atServer;
    ASSERT_TRUE(DecodePacket(coded, {}, atServer));
    ASSERT_EQ(atServer.size(), 1u);
    EXPECT_EQ(atServer[0].nameCode, c.code);
    EXPECT_EQ(atServer[0].name, c.code != 0 ? "" : c.name);
    std::vector<std::uint8_t> relayed;
    // With no table here, the place can come only from the nameCode that decoding kept.
    EncodeMessage(atServer[0], relayed);
    EXPECT_EQ(relayed, coded);

    std::vector<Message> atClient;
    ASSERT_TRUE(DecodePacket(relayed, {}, atClient, &table));
    ASSERT_EQ(atClient.size(), 1u);
    // Once the name is found the place is cleared, so a decoded call holds either a name or a
    // place, not both.
    EXPECT_EQ(atClient[0].nameCode, 0u);
    EXPECT_EQ(atClient[0].name, c.name);
    EXPECT_EQ(atClient[0].args, m.args);
    // Only a call to one member names that member.
    if (c.type == MsgType::Rpc) {
      EXPECT_EQ(atClient[0].actor, c.target == RpcTarget::Player ? 2 : 0);
    }
  }
}

TEST(Message, CallNamesRefuseEmptyAndRepeatedNames) {
  CallNames table = Table({"A"});
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"B", "B"}, std::vector<std::string>{""}}) {
    EXPECT_EQ(table.Set(bad).code(), kBadSettings);
    // A refused list leaves the old table whole: "A" keeps its place and "B" is not half added.
    EXPECT_EQ(table.CodeOf("A"), 1u);
    EXPECT_EQ(table.CodeOf("B"), 0u);
  }
  EXPECT_EQ(table.NameOf(2), nullptr);
}

// States are framed by their lengths and the steps between their view ids, which any order of ids survives.
TEST(Message, StatesKeepTheirViewsAndBytes) {
  Message m;
  m.type = MsgType::StreamEvent;
  m.actor = 3;
  m.time = 5;
  // The steps between ids go both ways: 1003 to 3001 is +1998, 3001 to 7 is -2994, and 8 to -2
  // ends below zero. One state is empty and one has 200 bytes.
  m.states = {{1001, {1, 2}}, {1002, {}}, {1003, std::vector<std::uint8_t>(200, 9)}, {3001, {4}}, {7, {5}},
              {8, {6}},       {-2, {7}}};
  std::vector<Message> out;
  ASSERT_TRUE(DecodePacket(Encode({m}), {}, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], m);
  DecodeLimits limits;
  // One byte less than the longest state, so that state alone makes the packet fail.
  limits.maxStateBytes = 199;
  out.clear();
  EXPECT_EQ(DecodePacket(Encode({m}), limits, out).code(), kMalformed);
}

}  // namespace
}  // namespace net
