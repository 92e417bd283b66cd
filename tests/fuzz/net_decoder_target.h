#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/net/datagram_code.h"
#include "services/net/message.h"
#include "services/net/state_codec.h"

namespace net::fuzz {

// A view's state: what decodes, full or as a delta on the state it decoded to, must re-encode to bytes that
// decode to the same encoding again (quantised values are steady from the first decode on).
inline void CheckState(const std::vector<std::uint8_t>& bytes, const DecodeLimits& limits) {
  std::vector<Value> values;
  if (!DecodeState(bytes, {}, limits, values)) return;
  std::vector<std::uint8_t> once, twice;
  EncodeState(values, {}, once);
  std::vector<Value> again;
  if (!DecodeState(once, {}, limits, again)) std::abort();
  EncodeState(again, {}, twice);
  if (once != twice) std::abort();
  std::vector<Value> onPrevious;
  if (DecodeState(bytes, values, limits, onPrevious) && onPrevious.size() != values.size()) std::abort();
}

// Decodes arbitrary bytes; whatever decodes must re-encode to bytes that decode to the same encoding again.
// Aborts on a mismatch so the fuzzer and the replay test both see it.
inline void CheckDecoder(const std::uint8_t* data, std::size_t size) {
  // The server decodes a client's coded datagram before anything else reads it: whatever it gives back must
  // code again to the same bytes.
  std::vector<std::uint8_t> plain(4096);
  plain.resize(DecodeDatagram({data, size}, plain.data(), plain.size()));
  if (!plain.empty()) {
    const std::span<const std::uint8_t> part(plain);
    std::vector<std::uint8_t> coded(size + 8);
    coded.resize(EncodeDatagram({&part, 1}, coded.data(), coded.size()));
    std::vector<std::uint8_t> again(plain.size());
    if (coded.empty() || DecodeDatagram(coded, again.data(), again.size()) != plain.size() || again != plain)
      std::abort();
  }
  DecodeLimits limits;
  std::vector<Message> first;
  if (!DecodePacket({data, size}, limits, first)) return;
  std::vector<std::uint8_t> once;
  for (const auto& m : first) EncodeMessage(m, once);
  std::vector<Message> second;
  if (!DecodePacket(once, limits, second)) std::abort();
  std::vector<std::uint8_t> twice;
  for (const auto& m : second) EncodeMessage(m, twice);
  if (once != twice || first.size() != second.size()) std::abort();
  for (const auto& m : first)
    for (const auto& state : m.states) CheckState(state.bytes, limits);
}

}  // namespace net::fuzz
