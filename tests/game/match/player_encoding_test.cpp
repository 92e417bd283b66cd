#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/match/player.h"

namespace brontel {
namespace {

TEST(PlayerEncoding, TurretYawFollowsTheStickTable) {
  struct Row {
    float x, y;
    std::int16_t yaw;
  };
  const Row rows[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {1, 1, 45}, {-0.001f, 1, 359}};
  for (const Row& r : rows) {
    EXPECT_EQ(Player::YawOfDirection({r.x, r.y}), r.yaw) << r.x << "," << r.y;
  }
}

TEST(PlayerEncoding, ShotPositionIsTenthsTruncatedTowardZero) {
  EXPECT_EQ(Player::EncodeShotPosition({12.37f, 5.0f, -4.56f}), (std::vector<std::int16_t>{123, -45}));
  EXPECT_EQ(Player::EncodeShotPosition({-0.09f, 0, 0.09f}), (std::vector<std::int16_t>{0, 0}));
  // Beyond the 16-bit range the value is held at its bound instead of wrapping.
  EXPECT_EQ(Player::EncodeShotPosition({5000.0f, 0, -5000.0f}), (std::vector<std::int16_t>{32767, -32768}));
}

}  // namespace
}  // namespace brontel
