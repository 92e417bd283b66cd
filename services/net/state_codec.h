#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/result.h"
#include "services/net/limits.h"
#include "services/net/value.h"

namespace net {

// The compact encoding of one view's state stream (what its observed components wrote in one send tick).
// Positions and yaw rotations are quantised; everything else is kept exactly:
// - a vector is a position: x and z in 16 bits, y as a variable-length integer, each in steps of
//   kPositionQuantum (1/256 m: ±128 m fits, the maps span about ±50 m, and a copy stands within 2 mm of its
//   owner's place, far below a pixel); a zero vector is one byte; one out of range keeps its floats;
// - a rotation about the vertical axis alone (every tank and bot) is its yaw in 16 bits, steps of
//   kYawQuantumDegrees (0.0055°, so a yaw of exactly 180° may come back as -180°); any other rotation keeps
//   its floats;
// - 16- and 32-bit integers are variable-length, so a turret yaw or a health costs one or two bytes.
// A state is full (every value with its type) or a delta on the writer's previous state of the view: a bit
// per value, and only the values whose encoding changed, without their types, which the previous state gives.
// A delta whose previous state the reader missed leaves the values it does not carry as the reader last had
// them, until they change or the next full state comes.
inline constexpr float kPositionQuantum = 1.0f / 256.0f;
inline constexpr float kPositionRange = 32767.0f * kPositionQuantum;  // |x| and |z| below this are quantised
inline constexpr float kYawQuantumDegrees = 360.0f / 65536.0f;

// The code of a delta the reader has no matching previous state for: expected after a loss or a late join.
inline constexpr const char* kNoPreviousState = "net.no_previous_state";

// Appends the values' state to out: a delta on `previous` where one can say it (same count, same types,
// each of a form a delta can carry), else full; an empty `previous` always gives a full state. Returns
// whether it wrote a delta.
bool EncodeState(std::span<const Value> values, std::span<const Value> previous,
                 std::vector<std::uint8_t>& out);
// Decodes a whole state; a delta is read on `previous` (the reader's last values of the view). Fails with
// kNoPreviousState when a delta does not fit `previous`, and with kMalformed (saying why) on truncated,
// unknown or over-limit input or bytes left over; out then holds what came before the fault.
engine::Status DecodeState(std::span<const std::uint8_t> bytes, std::span<const Value> previous,
                           const DecodeLimits& limits, std::vector<Value>& out);

}  // namespace net
