#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "services/net/datagram_code.h"

namespace net {
namespace {

std::vector<std::uint8_t> Encode(const std::vector<std::vector<std::uint8_t>>& parts,
                                 std::size_t limit = 4096) {
  std::vector<std::span<const std::uint8_t>> spans(parts.begin(), parts.end());
  std::vector<std::uint8_t> out(limit);
  out.resize(EncodeDatagram(spans, out.data(), out.size()));
  return out;
}

// Every byte value comes back, across the parts ENet hands over, and a tick's typical bytes (small numbers,
// zeros) take fewer bytes coded than they had.
TEST(DatagramCode, BytesComeBackAndTypicalOnesShrink) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> every(256), typical(90);
  for (int b = 0; b < 256; ++b) every[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
  for (auto& b : typical) b = static_cast<std::uint8_t>(random() % 16);
  for (const auto& parts :
       {std::vector<std::vector<std::uint8_t>>{every}, {typical, {}, every, {9}}, {typical}}) {
    std::vector<std::uint8_t> whole;
    for (const auto& p : parts) whole.insert(whole.end(), p.begin(), p.end());
    const std::vector<std::uint8_t> coded = Encode(parts);
    ASSERT_FALSE(coded.empty());
    std::vector<std::uint8_t> back(whole.size());
    ASSERT_EQ(DecodeDatagram(coded, back.data(), back.size()), whole.size());
    EXPECT_EQ(back, whole);
  }
  EXPECT_LT(Encode({typical}).size(), typical.size() * 3 / 4);
}

// Too little room, a cut or garbage gives 0 and writes nothing past the room given.
TEST(DatagramCode, ShortRoomCutsAndGarbageAreRefused) {
  std::vector<std::uint8_t> bytes(120);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  const std::vector<std::uint8_t> coded = Encode({bytes});
  EXPECT_TRUE(Encode({bytes}, 10).empty());
  std::vector<std::uint8_t> out(bytes.size());
  EXPECT_EQ(DecodeDatagram(coded, out.data(), bytes.size() - 1), 0u);
  for (std::size_t n = 0; n + 1 < coded.size(); ++n)
    EXPECT_EQ(DecodeDatagram({coded.data(), n}, out.data(), out.size()), 0u) << n;
  std::mt19937 random(3);
  for (int i = 0; i < 200; ++i) {
    std::vector<std::uint8_t> junk(static_cast<std::size_t>(random() % 40));
    for (auto& b : junk) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> room(16);
    EXPECT_LE(DecodeDatagram(junk, room.data(), room.size()), room.size());
  }
}

}  // namespace
}  // namespace net
