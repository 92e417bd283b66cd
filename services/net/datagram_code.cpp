/*
 * Codes datagrams with a fixed Huffman table derived from built-in byte counts, so no table
 * travels with the data. The first call in either direction builds it: a tree gives the code
 * lengths, and canonical codes are numbered from those lengths. Encoding writes the byte count and
 * then the codes, highest bit first; decoding reads the same layout bit by bit. Both ends need
 * identical tables, or the bits would read as other bytes.
 */
#include "services/net/datagram_code.h"

#include <algorithm>
#include <array>
#include <queue>
#include <vector>

namespace net {

namespace {

// How often each byte value came in the datagrams clients sent in BM_OnlineMatchWireBytes (ENet's commands
// and their packets after its 4-byte header). Every value gets a code: one the table saw rarely costs a few
// bits more, never an error.
constexpr std::array<std::uint32_t, 256> kByteCounts = {
    12094, 5548, 2805, 1788, 3033, 1223, 1010, 1271, 1049, 897, 172, 125, 956, 2273, 2035, 1641, 229, 135,
    830,   194,  273,  219,  264,  274,  128,  268,  143,  188, 178, 154, 247, 1015, 146,  105,  143, 105,
    162,   138,  381,  104,  227,  105,  152,  127,  117,  92,  101, 72,  78,  76,   93,   79,   87,  78,
    86,    87,   66,   66,   88,   67,   98,   57,   57,   70,  426, 53,  375, 370,  71,   62,   55,  64,
    83,    854,  59,   69,   85,   72,   92,   66,   116,  46,  88,  55,  68,  64,   55,   56,   65,  60,
    65,    57,   68,   56,   57,   57,   55,   230,  79,   107, 445, 257, 93,  67,   299,  64,   49,  73,
    192,   85,   85,   102,  61,   50,   86,   99,   190,  55,  55,  74,  54,  74,   70,   78,   94,  82,
    100,   91,   153,  89,   133,  82,   109,  95,   883,  71,  110, 80,  107, 69,   93,   60,   85,  70,
    115,   88,   93,   73,   86,   81,   106,  83,   106,  101, 105, 61,  79,  77,   115,  58,   98,  62,
    597,   60,   225,  52,   179,  46,   170,  36,   67,   51,  83,  47,  79,  53,   62,   43,   72,  59,
    93,    44,   85,   67,   77,   41,   106,  64,   82,   47,  71,  44,  86,  52,   79,   44,   83,  67,
    89,    46,   103,  59,   70,   53,   77,   58,   90,   55,  95,  139, 598, 55,   168,  55,   170, 63,
    146,   43,   73,   51,   76,   70,   88,   75,   138,  129, 108, 90,  104, 96,   101,  91,   131, 155,
    123,   102,  109,  103,  105,  102,  97,   100,  101,  100, 89,  87,  117, 99,   277,  266,  264, 240,
    252,   251,  339,  911,
};

// Codes must fit the 16-bit entries of Code::bits; the decoder also gives up on a code longer than
// this.
constexpr int kMaxCodeBits = 15;

struct Code {
  std::array<std::uint16_t, 256> bits{};  // of each byte, in its lowest length bits
  std::array<std::uint8_t, 256> length{};
  // Canonical decoding: per length, the first code, how many codes, where their bytes start in order.
  std::array<std::uint32_t, kMaxCodeBits + 1> first{}, count{}, offset{};
  std::array<std::uint8_t, 256> order{};
};

// Code lengths of a Huffman tree on the counts; flattened until no code is over kMaxCodeBits.
std::array<std::uint8_t, 256> Lengths() {
  std::array<std::uint64_t, 256> counts;
  // The added 1 keeps every weight above zero, so each byte value has a real place in the tree.
  for (int b = 0; b < 256; ++b) counts[b] = std::uint64_t{kByteCounts[b]} + 1;
  while (true) {
    struct Node {
      std::uint64_t weight;
      int index;
    };
    auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight; };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
    // 256 leaves and the 255 nodes that join them make 511 entries; the root is the one whose
    // parent stays -1.
    std::vector<int> parent(512, -1);
    for (int b = 0; b < 256; ++b) queue.push({counts[b], b});
    int next = 256;
    while (queue.size() > 1) {
      Node a = queue.top();
      queue.pop();
      Node c = queue.top();
      queue.pop();
      parent[a.index] = parent[c.index] = next;
      queue.push({a.weight + c.weight, next++});
    }
    std::array<std::uint8_t, 256> lengths{};
    bool fits = true;
    for (int b = 0; b < 256; ++b) {
      int depth = 0;
      for (int n = b; parent[n] != -1; n = parent[n]) ++depth;
      lengths[b] = static_cast<std::uint8_t>(depth);
      fits = fits && depth <= kMaxCodeBits;
    }
    if (fits) return lengths;
    // Halving narrows the gap between common and rare bytes, which makes the tree shallower.
    // Repeated, it brings each weight down to 1 or 2, so the loop ends with a nearly balanced
    // tree.
    for (auto& c : counts) c = c / 2 + 1;
  }
}

const Code& TheCode() {
  static const Code code = [] {
    Code c;
    c.length = Lengths();
    std::array<std::uint8_t, 256> order;
    for (int b = 0; b < 256; ++b) order[b] = static_cast<std::uint8_t>(b);
    // Shortest codes come first, and the stable sort keeps bytes of equal length in ascending
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return c.length[a] < c.length[b]; });
    c.order = order;
    std::uint32_t next = 0;
    int previous = c.length[order[0]];
    for (int i = 0; i < 256; ++i) {
      const int len = c.length[order[i]];
      // Moving to a longer length appends zero bits, so no code is the prefix of another: lengths
      // 1, 2, 3, 3 give 0, 10, 110, 111.
      next <<= (len - previous);
      previous = len;
      if (c.count[len] == 0) {
        c.first[len] = next;
        c.offset[len] = static_cast<std::uint32_t>(i);
      }
      ++c.count[len];
      c.bits[order[i]] = static_cast<std::uint16_t>(next++);
    }
    return c;
  }();
  return code;
}

}  // namespace

std::size_t EncodeDatagram(std::span<const std::span<const std::uint8_t>> parts, std::uint8_t* out,
                           std::size_t outLimit) {
  const Code& code = TheCode();
  std::size_t total = 0;
  for (auto part : parts) total += part.size();
  std::size_t pos = 0;
  // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. When space runs out here or below, out may already hold part of the datagram.
  for (std::size_t v = total;; v >>= 7) {
    if (pos == outLimit) return 0;
    out[pos++] = static_cast<std::uint8_t>((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
    if (v <= 0x7F) break;
  }
  std::uint64_t bits = 0;
  int pending = 0;
  for (auto part : parts) {
    for (std::uint8_t byte : part) {
      // Fewer than 8 bits wait before each byte, so at most 22 are live. Bits already written move
      // up and are cut off by the cast to a byte.
      bits = (bits << code.length[byte]) | code.bits[byte];
      pending += code.length[byte];
      while (pending >= 8) {
        if (pos == outLimit) return 0;
        pending -= 8;
        out[pos++] = static_cast<std::uint8_t>(bits >> pending);
      }
    }
  }
  if (pending > 0) {
    if (pos == outLimit) return 0;
    // Pads the last byte with zeros on the right: a leftover 101 becomes 10100000. The decoder
    // stops by byte count, so it does not take padding for a code.
    out[pos++] = static_cast<std::uint8_t>(bits << (8 - pending));
  }
  return pos;
}

std::size_t DecodeDatagram(std::span<const std::uint8_t> in, std::uint8_t* out, std::size_t outLimit) {
  const Code& code = TheCode();
  std::size_t pos = 0, total = 0;
  for (int shift = 0;; shift += 7) {
    // Accepts at most five length bytes, at shifts 0 to 28.
    if (pos == in.size() || shift > 28) return 0;
    const std::uint8_t b = in[pos++];
    total |= std::size_t{b & 0x7Fu} << shift;
    if ((b & 0x80) == 0) break;
  }
  // Checking the length first keeps every write to out[n] within outLimit. Zero is refused because
  // 0 is the failure result.
  if (total == 0 || total > outLimit) return 0;
  std::size_t bit = pos * 8;
  const std::size_t end = in.size() * 8;
  for (std::size_t n = 0; n < total; ++n) {
    std::uint32_t value = 0;
    int len = 0;
    while (true) {
      if (bit == end || ++len > kMaxCodeBits) return 0;
      value = (value << 1) | ((in[bit / 8] >> (7 - bit % 8)) & 1u);
      ++bit;
      // Codes of one length are consecutive, so a range check finds a match, and a larger value is
      // the start of a longer code. With the codes 0, 10, 110, 111, the bits 111 give 7 - 6 = 1,
      // the second byte of length 3.
      if (code.count[len] != 0 && value >= code.first[len] && value - code.first[len] < code.count[len]) {
        out[n] = code.order[code.offset[len] + value - code.first[len]];
        break;
      }
    }
  }
  return total;
}

}  // namespace net
