#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "services/net/message.h"

namespace net::fuzz {

// Decodes arbitrary bytes; whatever decodes must re-encode to bytes that decode to the same encoding again.
// Aborts on a mismatch so the fuzzer and the replay test both see it.
inline void CheckDecoder(const std::uint8_t* data, std::size_t size) {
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
}

}  // namespace net::fuzz
