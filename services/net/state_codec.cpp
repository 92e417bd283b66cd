/*
 * Turns a list of values into bytes and back, either as a full state or as a delta on the previous
 * list. Encoding tries the delta first and falls back to a full state; decoding reads a leading
 * number whose lowest bit tells the two apart. Both forms share the untagged payloads of WriteBare
 * and ReadBare, so a change to one of that pair needs the same change in the other.
 */
#include "services/net/state_codec.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "services/net/message.h"
#include "services/net/wire.h"

namespace net {

namespace {

// Tags of the compact forms; every other value is written as WriteValue writes it, its tag a ValueType.
enum class StateTag : std::uint8_t {
  Position = 0x40,
  ZeroVector = 0x41,
  Yaw = 0x42,
  SmallInt16 = 0x43,
};

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

bool Quantisable(const engine::Vector3& v) {
  // NaN fails every comparison, so it keeps its floats too.
  return std::fabs(v.x) < kPositionRange && std::fabs(v.z) < kPositionRange && std::fabs(v.y) < 1.0e6f;
}

std::int32_t Steps(float v) {
  // Rounds to the nearest step, so 1.5 m gives 384 and -0.3 m (-76.8 steps) gives -77. Callers
  // check Quantisable first, which keeps x and z inside 16 bits and y inside 32.
  return static_cast<std::int32_t>(std::lround(v / kPositionQuantum));
}

// A unit rotation about the vertical axis alone, turned so w >= 0; its yaw in degrees in (-180, 180].
bool YawOf(const engine::Quaternion& q, float& yawDegrees) {
  constexpr float kTilt = 1.0e-6f;
  if (std::fabs(q.x) > kTilt || std::fabs(q.z) > kTilt) return false;
  const float norm = q.y * q.y + q.w * q.w;
  // Written as a negated comparison so that a NaN norm is refused too.
  if (!(std::fabs(norm - 1.0f) < 1.0e-4f)) return false;
  // q and -q are the same rotation. With y and w both -0.7071, flipping the signs gives 90°, where
  // the raw values would give -270°.
  const float sign = q.w < 0.0f ? -1.0f : 1.0f;
  yawDegrees = 2.0f * std::atan2(sign * q.y, sign * q.w) / kRadiansPerDegree;
  return true;
}

// Rebuilds the rotation from the half angle: 180° gives y = 1 and w = 0 (nearly). x and z come
// back as exactly 0, so a tilt small enough to pass YawOf is dropped.
engine::Quaternion FromYaw(float yawDegrees) {
  const float half = 0.5f * yawDegrees * kRadiansPerDegree;
  return {0.0f, std::sin(half), 0.0f, std::cos(half)};
}

// The untyped payload a delta carries for a value of this type and form; false when a delta cannot carry it.
bool WriteBare(WireWriter& w, const Value& value) {
  switch (value.type()) {
    case ValueType::Bool:
      w.U8(*value.GetIf<bool>() ? 1 : 0);
      return true;
    case ValueType::Byte:
      w.U8(*value.GetIf<std::uint8_t>());
      return true;
    case ValueType::Int16:
      w.VarI(*value.GetIf<std::int16_t>());
      return true;
    case ValueType::Int32:
      w.VarI(*value.GetIf<std::int32_t>());
      return true;
    case ValueType::Float:
      // The exact bits are written, so in a delta a NaN with unchanged bits counts as unchanged.
      w.F32(*value.GetIf<float>());
      return true;
    case ValueType::Vector3: {
      const auto& v = *value.GetIf<engine::Vector3>();
      if (!Quantisable(v)) return false;
      // The order is x, z, y, and ReadBare must read it the same way.
      w.I16(static_cast<std::int16_t>(Steps(v.x)));
      w.I16(static_cast<std::int16_t>(Steps(v.z)));
      w.VarI(Steps(v.y));
      return true;
    }
    case ValueType::Quaternion: {
      float yaw = 0.0f;
      if (!YawOf(*value.GetIf<engine::Quaternion>(), yaw)) return false;
      // The mask wraps the signed step count into 16 bits: 90° is 16384, -90° becomes 0xC000, and
      // 180° becomes 0x8000, which reads back as -180°.
      w.U16(static_cast<std::uint16_t>(std::lround(yaw / kYawQuantumDegrees) & 0xFFFF));
      return true;
    }
    // Null, text, arrays and tables end here. A single one among the current values makes
    // WriteDelta give up, and the whole state goes out full.
    default:
      return false;
  }
}

// Reads what WriteBare wrote for this type. After a failure the returned value is only a
// placeholder, so callers check the reader before keeping it.
Value ReadBare(WireReader& r, ValueType type) {
  switch (type) {
    case ValueType::Bool: {
      const std::uint8_t b = r.U8();
      if (b > 1) r.Fail();
      return Value(b == 1);
    }
    case ValueType::Byte:
      return Value(r.U8());
    case ValueType::Int16: {
      const std::int32_t v = r.VarI();
      // The varint can hold any 32-bit number, so the range is checked before the value is
      // narrowed.
      if (v < INT16_MIN || v > INT16_MAX) r.Fail();
      return Value(static_cast<std::int16_t>(v));
    }
    case ValueType::Int32:
      return Value(r.VarI());
    case ValueType::Float:
      return Value(r.F32());
    case ValueType::Vector3: {
      // Separate statements fix the order of the reads; as constructor arguments they could be
      // evaluated in any order.
      const float x = static_cast<float>(r.I16()) * kPositionQuantum;
      const float z = static_cast<float>(r.I16()) * kPositionQuantum;
      const float y = static_cast<float>(r.VarI()) * kPositionQuantum;
      return Value(engine::Vector3(x, y, z));
    }
    case ValueType::Quaternion:
      // Going through int16 restores the sign: 0xC000 becomes -16384 steps, which is -90°.
      return Value(FromYaw(static_cast<float>(static_cast<std::int16_t>(r.U16())) * kYawQuantumDegrees));
    default:
      r.Fail();
      return {};
  }
}

// A value of a full state: the compact forms with their own tags, everything else as WriteValue writes it.
void WriteStateValue(WireWriter& w, const Value& value) {
  std::optional<StateTag> tag;
  if (const auto* v = value.GetIf<engine::Vector3>()) {
    // Only an exact zero takes the one-byte form, though -0.0 compares equal and takes it as well.
    if (v->x == 0.0f && v->y == 0.0f && v->z == 0.0f) {
      w.U8(static_cast<std::uint8_t>(StateTag::ZeroVector));
      return;
    }
    tag = StateTag::Position;
  } else if (value.Is<engine::Quaternion>()) {
    tag = StateTag::Yaw;
  } else if (value.Is<std::int16_t>()) {
    tag = StateTag::SmallInt16;
  }
  // The payload goes to a scratch buffer first, because WriteBare may refuse the value and the tag
  // must not be written before that is known.
  std::vector<std::uint8_t> bare;
  WireWriter bareWriter(bare);
  if (tag && WriteBare(bareWriter, value)) {
    w.U8(static_cast<std::uint8_t>(*tag));
    w.Bytes(bare);
    return;
  }
  WriteValue(w, value);
}

// rest must start at the reader's current position: the tag is looked at there without being
// consumed, since ReadValue needs to read it itself.
Value ReadStateValue(WireReader& r, const DecodeLimits& limits, std::span<const std::uint8_t> rest) {
  // Peek at the tag: the full forms are read back by ReadValue, tag included.
  if (rest.empty()) {
    r.Fail();
    return {};
  }
  // The compact tags start at 0x40, above the ValueType numbers 0 to 12, so one byte decides. A
  // byte that matches no case goes on to ReadValue.
  switch (static_cast<StateTag>(rest.front())) {
    case StateTag::Position:
      r.U8();
      return ReadBare(r, ValueType::Vector3);
    case StateTag::ZeroVector:
      r.U8();
      return Value(engine::Vector3::zero());
    case StateTag::Yaw:
      r.U8();
      return ReadBare(r, ValueType::Quaternion);
    case StateTag::SmallInt16:
      r.U8();
      return ReadBare(r, ValueType::Int16);
  }
  return ReadValue(r, limits, 1);
}

// The delta of values on previous, or nothing when a delta cannot say it.
bool WriteDelta(std::span<const Value> values, std::span<const Value> previous,
                std::vector<std::uint8_t>& out) {
  if (previous.empty() || previous.size() != values.size()) return false;
  const std::size_t n = values.size();
  // One bit per value, lowest bit first, rounded up to whole bytes: 9 values take 2 bytes.
  std::vector<std::uint8_t> mask((n + 7) / 8, 0);
  std::vector<std::uint8_t> body, now, before;
  WireWriter bodyWriter(body);
  // Nothing reaches out until this loop has passed every value, so each early return leaves out
  // untouched for the full state that EncodeState then appends.
  for (std::size_t i = 0; i < n; ++i) {
    if (values[i].type() != previous[i].type()) return false;
    now.clear(), before.clear();
    WireWriter nowWriter(now), beforeWriter(before);
    // now holds the encoded form, so a move from 1.000 m to 1.001 m, both 256 steps, is not sent.
    if (!WriteBare(nowWriter, values[i])) return false;
    // A previous value of a form a delta cannot carry was sent full; compare with what the reader has.
    if (WriteBare(beforeWriter, previous[i]) && now == before) continue;
    mask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    bodyWriter.Bytes(now);
  }
  WireWriter w(out);
  // The count is doubled and the low bit marks a delta: 3 values give 7 here and 6 in a full
  // state.
  w.VarU(static_cast<std::uint32_t>(n) * 2 + 1);
  w.Bytes(mask);
  w.Bytes(body);
  return true;
}

}  // namespace

bool EncodeState(std::span<const Value> values, std::span<const Value> previous,
                 std::vector<std::uint8_t>& out) {
  if (WriteDelta(values, previous, out)) return true;
  WireWriter w(out);
  w.VarU(static_cast<std::uint32_t>(values.size()) * 2);
  for (const Value& v : values) WriteStateValue(w, v);
  return false;
}

// Appends to out without clearing it. previous must not view out's own storage, because push_back
// may reallocate it during the loop.
engine::Status DecodeState(std::span<const std::uint8_t> bytes, std::span<const Value> previous,
                           const DecodeLimits& limits, std::vector<Value>& out) {
  WireReader r(bytes);
  const std::uint32_t head = r.VarU();
  const std::uint32_t n = head / 2;
  // Checked before the mask is allocated, so the count read from the input cannot size it beyond
  // the limit.
  if (r.ok() && n > limits.maxArguments) r.Fail();
  if (r.ok() && (head & 1) != 0) {
    if (previous.size() != n)
      return engine::Status::Fail(kNoPreviousState, "a delta on a state this device does not have");
    std::vector<std::uint8_t> mask((n + 7) / 8);
    for (auto& b : mask) b = r.U8();
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
      if ((mask[i / 8] & (1u << (i % 8))) == 0) {
        out.push_back(previous[i]);
        continue;
      }
      // A delta carries no types, so the previous value supplies the type to read.
      Value v = ReadBare(r, previous[i].type());
      if (r.ok()) out.push_back(std::move(v));
    }
  } else {
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
      // Turns the reader's remaining count into an offset: with 10 bytes and 7 remaining, the view
      // starts at byte 3.
      Value v = ReadStateValue(r, limits, bytes.subspan(bytes.size() - r.remaining()));
      if (r.ok()) out.push_back(std::move(v));
    }
  }
  if (!r.ok()) return engine::Status::Fail(kMalformed, "truncated or malformed state");
  if (!r.AtEnd()) return engine::Status::Fail(kMalformed, "bytes after the state's values");
  return engine::Status::Ok();
}

}  // namespace net
