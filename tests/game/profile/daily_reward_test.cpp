#include <gtest/gtest.h>

#include <array>

#include "game/profile/items.h"
#include "game/profile/user_data.h"
#include "support/profile_world.h"

namespace brontel::testing {
namespace {

using DailyRewardTest = ProfileTest;
using Day = std::array<int, 15>;

// Reward kinds by number: Ruby 0, Coin 1, Energy 2, Shield 3, Guided 4, GuidedTripple 5, Penetrator 6,
// Atomic 7, Mine 8, LandMine 9, Question 10.
const Day kSchedules[3] = {
    {1, 0, 1, 3, 10, 2, 4, 1, 0, 10, 2, 0, 1, 3, 6},
    {0, 1, 2, 1, 2, 1, 3, 8, 0, 9, 10, 0, 1, 3, 4},
    {1, 0, 1, 3, 0, 1, 8, 2, 0, 5, 10, 9, 0, 1, 7},
};

Day FirstFifteen(const UserData& profile) {
  Day days{};
  for (int i = 0; i < 15; ++i) days[i] = profile.datas[i];
  return days;
}

TEST_F(DailyRewardTest, EachStepWritesItsColumnAndLeavesTheRestAlone) {
  UserData* profile = engine::GameObject::Create("UserData")->AddComponent<UserData>();
  for (int i = 15; i < UserData::kDailyRewardSlots; ++i) profile->datas[i] = 77;
  // Step 0 after step 2 (and the others in turn) overwrites all fifteen days.
  for (int step : {2, 0, 1, 2}) {
    SCOPED_TRACE(step);
    profile->MakeDailyRewardData(step);
    EXPECT_EQ(FirstFifteen(*profile), kSchedules[step]);
    for (int i = 15; i < UserData::kDailyRewardSlots; ++i) ASSERT_EQ(profile->datas[i], 77);
  }
  EXPECT_EQ(profile->datas[0], static_cast<int>(Items::Coin));
  EXPECT_EQ(profile->datas[14], static_cast<int>(Items::Atomic));
}

TEST_F(DailyRewardTest, UnknownStepChangesNothing) {
  UserData* fresh = engine::GameObject::Create("UserData")->AddComponent<UserData>();
  for (int step : {3, -1, 100}) {
    fresh->MakeDailyRewardData(step);
    EXPECT_EQ(FirstFifteen(*fresh), Day{}) << step;  // every day reads Ruby 0
  }
  fresh->MakeDailyRewardData(1);
  fresh->MakeDailyRewardData(3);
  EXPECT_EQ(FirstFifteen(*fresh), kSchedules[1]);
}

}  // namespace
}  // namespace brontel::testing
