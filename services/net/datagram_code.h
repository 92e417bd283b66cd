#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace net {

// A fixed Huffman code for the datagrams a client sends (its ticks' states, calls and acknowledgements): the
// byte frequencies of those datagrams in an online match are built in, so a datagram of under a hundred bytes
// is coded well from its first byte, which an adaptive coder cannot do. A coded datagram is its length
// (variable-length) and then its bytes' codes.

// Codes the bytes of `parts`, one after the other, into out; 0 when they do not fit in outLimit bytes.
std::size_t EncodeDatagram(std::span<const std::span<const std::uint8_t>> parts, std::uint8_t* out,
                           std::size_t outLimit);
// Decodes what EncodeDatagram wrote into out; 0 for input that is not such a datagram or does not fit in
// outLimit bytes.
std::size_t DecodeDatagram(std::span<const std::uint8_t> in, std::uint8_t* out, std::size_t outLimit);

}  // namespace net
