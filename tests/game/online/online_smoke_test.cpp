/*
 * Checks that level 3 falls in the match rank lettered E.
 */
#include <gtest/gtest.h>

#include "game/network/network_manager_custom.h"

namespace brontel {
namespace {

TEST(LevelToMatchRank, TierLetters) {
  EXPECT_EQ(NetworkManagerCustom::LevelToMatchRank(3), "E");
}

}  // namespace
}  // namespace brontel
