/*
 * Sends lists of values through EncodeState and DecodeState and checks how closely and in how few
 * bytes they come back. The same path is then run against a previous state, where unchanged values
 * are left out and the decoder fills them in from what the reader holds. The last test shortens
 * and lengthens a good encoding and expects kMalformed for each length.
 */
#include "services/net/state_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "services/net/message.h"

namespace net {
namespace {

// An empty `readerHas` stands for a reader holding exactly what the sender encoded against. A
// reader with no state at all therefore can't be expressed here for a delta; that case calls
// DecodeState directly.
std::vector<Value> RoundTrip(const std::vector<Value>& values, const std::vector<Value>& previous,
                             std::size_t* size = nullptr, const std::vector<Value>& readerHas = {}) {
  std::vector<std::uint8_t> bytes;
  EncodeState(values, previous, bytes);
  if (size) *size = bytes.size();
  std::vector<Value> out;
  engine::Status decoded = DecodeState(bytes, readerHas.empty() ? previous : readerHas, {}, out);
  EXPECT_TRUE(decoded) << decoded.message();
  return out;
}

// How far a value came back from where it was sent: metres, degrees, or 0/1 for the exact types.
float Error(const Value& sent, const Value& got) {
  // INFINITY exceeds every bound in the tests, so a value that changes type fails even where some
  // error is allowed. The check also makes the unchecked GetIf on `got` below valid.
  if (sent.type() != got.type()) return INFINITY;
  if (const auto* v = sent.GetIf<engine::Vector3>())
    return engine::Vector3::Distance(*v, *got.GetIf<engine::Vector3>());
  if (const auto* q = sent.GetIf<engine::Quaternion>())
    return engine::Quaternion::Angle(*q, *got.GetIf<engine::Quaternion>());
  return sent == got ? 0.0f : INFINITY;
}

TEST(StateCodec, EachValueComesBackWithinItsQuantumInFewBytes) {
  // Rounding to the nearest step puts each axis off by at most half a quantum. With all three axes
  // at that worst case the distance is sqrt(3) times half a quantum.
  const float halfStep = std::sqrt(3.0f) * kPositionQuantum / 2.0f;
  struct Row {
    const char* what;
    Value value;
    float maxError;        // metres for positions, degrees for rotations, 0: exact
    std::size_t maxBytes;  // of a state holding this value alone, its count included
  };
  // The byte limits show which form is expected: three raw floats take 12 of the 14 bytes and four
  // take 16 of the 18, while the zero vector's 2 bytes leave no room for coordinates.
  const std::vector<Row> rows = {
      {"position on a map", Value(engine::Vector3(12.3456f, 0.02f, -47.891f)), halfStep, 7},
      {"position at the range's edge", Value(engine::Vector3(127.99f, -0.3f, -127.99f)), halfStep, 8},
      {"position out of range keeps its floats", Value(engine::Vector3(200.0f, 1.0f, 0.5f)), 0.0f, 14},
      {"zero vector", Value(engine::Vector3::zero()), 0.0f, 2},
      {"yaw", Value(engine::Quaternion::Euler(0, 123.4567f, 0)), kYawQuantumDegrees / 2 + 1e-3f, 4},
      {"yaw just below a turn", Value(engine::Quaternion::Euler(0, 359.999f, 0)),
       kYawQuantumDegrees / 2 + 1e-3f, 4},
      {"tilted rotation keeps its floats", Value(engine::Quaternion::Euler(10, 20, 0)), 0.0f, 18},
      {"turret yaw", Value(std::int16_t{359}), 0.0f, 4},
      {"lowest int16", Value(std::int16_t{-32768}), 0.0f, 5},
      {"health", Value(std::int32_t{100}), 0.0f, 4},
      {"slot", Value(std::uint8_t{3}), 0.0f, 3},
      {"text", Value("name"), 0.0f, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::size_t size = 0;
    const std::vector<Value> back = RoundTrip({row.value}, {}, &size);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_LE(Error(row.value, back[0]), row.maxError);
    EXPECT_LE(size, row.maxBytes);
  }
}

TEST(StateCodec, ADeltaCarriesOnlyTheChangedValuesAndNeedsItsPreviousState) {
  const std::vector<Value> before = {
      Value(std::uint8_t{2}),          Value(std::int16_t{90}),
      Value(engine::Vector3(1, 0, 1)), Value(engine::Quaternion::Euler(0, 45, 0)),
      Value(std::int32_t{80}),         Value(std::int32_t{100})};
  std::vector<Value> after = before;
  after[2] = Value(engine::Vector3(1.5f, 0, 1.25f));
  std::size_t fullSize = 0, deltaSize = 0;
  RoundTrip(after, {}, &fullSize);
  const std::vector<Value> back = RoundTrip(after, before, &deltaSize);
  ASSERT_EQ(back.size(), after.size());
  // Zero error is demanded even for the changed position, so its new coordinates have to survive
  // quantisation exactly; arbitrary decimals would need the half-step tolerance used above.
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(Error(after[i], back[i]), 0.0f) << i;
  // The head, one mask byte and the position alone.
  EXPECT_EQ(deltaSize, 1u + 1u + 5u);
  EXPECT_LT(deltaSize, fullSize);

  // What the delta leaves out comes from what the reader last had, even when it missed a state between.
  std::vector<Value> readerHas = before;
  // Value 4 is 80 in both `before` and `after`, so the delta omits it and the reader's own 70 must
  // remain.
  readerHas[4] = Value(std::int32_t{70});
  EXPECT_EQ(RoundTrip(after, before, nullptr, readerHas)[4], Value(std::int32_t{70}));

  std::vector<std::uint8_t> bytes;
  // EncodeState returns true when it wrote a delta and false when it wrote a full state.
  EXPECT_TRUE(EncodeState(after, before, bytes));
  std::vector<Value> out;
  EXPECT_EQ(DecodeState(bytes, {}, {}, out).code(), kNoPreviousState);
  // Another count or another type makes the state full.
  bytes.clear();
  EXPECT_FALSE(EncodeState(after, std::vector<Value>(before.begin(), before.end() - 1), bytes));
  std::vector<Value> retyped = before;
  // The number stays 2 and only the type differs, so equal numbers alone don't allow a delta.
  retyped[0] = Value(std::int32_t{2});
  bytes.clear();
  EXPECT_FALSE(EncodeState(after, retyped, bytes));
}

TEST(StateCodec, TruncatedOrPaddedStatesAreRefused) {
  std::vector<std::uint8_t> bytes;
  const std::vector<Value> values = {Value(engine::Vector3(3, 0, 4)), Value(std::int16_t{12})};
  EncodeState(values, {}, bytes);
  std::vector<Value> out;
  // Starts at zero bytes and stops one short of the full length, so empty input counts as
  // malformed too.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    out.clear();
    EXPECT_EQ(DecodeState(std::span(bytes).first(cut), {}, {}, out).code(), kMalformed) << cut;
  }
  // One byte after a complete state is refused as well: the decoder must use up its whole input.
  bytes.push_back(0);
  out.clear();
  EXPECT_EQ(DecodeState(bytes, {}, {}, out).code(), kMalformed);
}

}  // namespace
}  // namespace net
