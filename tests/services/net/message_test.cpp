#include <gtest/gtest.h>

#include "services/net/message.h"

namespace net {
namespace {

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
  big.props.Set("a", 1), big.props.Set("b", 2);
  EXPECT_EQ(DecodePacket(Encode({big}), limits, out).code(), kMalformed);

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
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

}  // namespace
}  // namespace net
