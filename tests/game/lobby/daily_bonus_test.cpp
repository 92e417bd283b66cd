/*
 * Tests the daily bonus in three parts: the day check, the reward cycle and the payout. The day
 * check runs as a coroutine against a test backend whose clock the tests set, so the time of the
 * last save and the time of the check decide its answer. The cycle keeps its state in two prefs
 * keys, which the tests overwrite to stand for any stored value. Payouts are read back through the
 * prefs or the profile.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "engine/core/game_object.h"
#include "game/lobby/daily_bonus.h"
#include "game/profile/items.h"
#include "support/economy_world.h"

namespace brontel::testing {
namespace {

// An empty component that exists only to host the coroutine.
class Runner : public engine::ComponentOf<Runner> {};

class DailyBonusTest : public EconomyTest {
 protected:
  // Runs the day check to its end; the errors it reports are counted.
  int DayCheck() {
    Runner* runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    auto check = DailyLoginDateSpan(*world, [this](const backend::Error&) { ++errors; });
    engine::Routine<int>* held = &check;
    RunToEnd(runner->StartCoroutine(*held));
    // The routine object stays owned by this function and is passed by reference, so its last
    // value can be read after the run.
    return check.Last();
  }
  int errors = 0;
};

struct DayRow {
  const char* name;
  int savedDay, savedHour, savedMinute;  // local time of the record's last save, January 2027
  int nowDay, nowHour, nowMinute;
  int days;  // the day check's answer
};

// The fixture already brings GoogleTest's Test base, so the parameter comes in through the
// interface class rather than TestWithParam.
class DayCheckRows : public DailyBonusTest, public ::testing::WithParamInterface<DayRow> {};

// The flag flip is saved at the store only on a new day; the answer is how far that save moved the date.
TEST_P(DayCheckRows, MeasuresDaysByLocalDateAndFlipsTheFlagOnANewDay) {
  const DayRow& row = GetParam();
  // The clock must be set before the sign-up, as that save dates the record.
  SetLocalTime(2027, 1, row.savedDay, row.savedHour, row.savedMinute);
  SignUpWithFlag("player");
  SetLocalTime(2027, 1, row.nowDay, row.nowHour, row.nowMinute);
  EXPECT_EQ(DayCheck(), row.days);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(StoredFields("player")["DailyBonusFlag"].get<bool>(), row.days != 0);
}

// Dates count, not elapsed hours: 23:59 to 0:01 is two minutes but one day, while 0:01 to 23:59 is
// almost 24 hours and no day.
INSTANTIATE_TEST_SUITE_P(Days, DayCheckRows,
                         ::testing::Values(DayRow{"YesterdayLateTodayEarly", 10, 23, 59, 11, 0, 1, 1},
                                           DayRow{"SameDay", 11, 0, 1, 11, 23, 59, 0},
                                           DayRow{"ThreeDaysAway", 8, 12, 0, 11, 12, 0, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DailyBonusTest, ASecondCheckTheSameDayFindsNoNewDay) {
  SetLocalTime(2027, 1, 10, 23, 59);
  SignUpWithFlag("player");
  SetLocalTime(2027, 1, 11, 0, 1);
  EXPECT_EQ(DayCheck(), 1);
  // One minute later, at 0:02, the first check's own save has already moved the record to the
  // 11th, so nothing is left to count and the flag is not flipped back.
  clockMs += 60'000;
  EXPECT_EQ(DayCheck(), 0);
  EXPECT_TRUE(StoredFields("player")["DailyBonusFlag"].get<bool>());
}

TEST_F(DailyBonusTest, NobodySignedInOrNoBooleanFlagOrAFailedSaveGivesNoDay) {
  SetLocalTime(2027, 1, 10, 12, 0);
  EXPECT_EQ(DayCheck(), 0);

  auto user = backend::User::New("noflag", "noflag@mail.test", "pass-1234");
  // A text value where a boolean is expected: the check must answer 0 and leave the stored text
  // alone.
  user->Add("DailyBonusFlag", backend::Value("yes"));
  client->SignUp(user, {});
  Settle();
  AdvanceDays(1);
  EXPECT_EQ(DayCheck(), 0);
  EXPECT_EQ(StoredFields("noflag")["DailyBonusFlag"], "yes");

  // With a proper flag and a new day in place, the failing transport is the only reason left for
  // the answer 0. The save has to go through before the transport is made to fail.
  user->Set("DailyBonusFlag", backend::Value(false));
  client->Save(user, {});
  Settle();
  AdvanceDays(1);
  transport->failing = true;
  EXPECT_EQ(DayCheck(), 0);
  // One error in all, so the two earlier cases ended without reporting any.
  EXPECT_EQ(errors, 1);
}

TEST_F(DailyBonusTest, TheCycleWalksFifteenDaysThenTheNextScheduleAndRestartsOnEditedValues) {
  struct Row {
    int storedDay, storedStep, day, step;
  };
  // Stored days 0 to 14 move on by one and keep their step. Day 15 goes back to day 1 of the next
  // step, and step 2 wraps to 0. A day outside 0 to 15 or a negative step restarts at day 1, step
  // 0; the INT_MAX row would overflow if one were added before the range is checked.
  const Row rows[] = {
      {0, 0, 1, 0},       {1, 0, 2, 0},  {14, 1, 15, 1},
      {15, 0, 1, 1},      {15, 2, 1, 0}, {-1, 0, 1, 0},
      {16, 1, 1, 0},      {3, -4, 1, 0}, {INT_MAX, INT_MAX, 1, 0},
      {INT_MIN, 2, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.storedDay << "/" << row.storedStep);
    prefs().SetInt("DAILY_REWARD", row.storedDay);
    prefs().SetInt("DAILY_REWARD_STEP", row.storedStep);
    const DailyCycle next = DailyCycle::Advance(prefs());
    EXPECT_EQ(next.day, row.day);
    EXPECT_EQ(next.step, row.step);
    // The new position is also written back, so the next call continues from it.
    EXPECT_EQ(prefs().GetInt("DAILY_REWARD"), row.day);
    EXPECT_EQ(prefs().GetInt("DAILY_REWARD_STEP"), row.step);
  }
}

TEST_F(DailyBonusTest, EachKindPaysItsGrant) {
  struct Row {
    Items kind;
    const char* key;
    int grant;
  };
  const Row rows[] = {
      {Items::Ruby, "Diamond", 1},
      {Items::Coin, "Coin", 30},
      {Items::Energy, "Item1", 1},
      {Items::Shield, "Item0", 1},
      {Items::Guided, "weapon3_num", 120},
      {Items::GuidedTripple, "weapon4_num", 150},
      {Items::Penetrator, "weapon2_num", 30},
      {Items::Atomic, "weapon5_num", 8},
      {Items::Mine, "weapon1_num", 30},
      {Items::LandMine, "weapon0_num", 30},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    // Starting from 5 rather than 0 shows that the grant is added to the total: coins go from 5 to
    // 35.
    prefs().SetInt(row.key, 5);
    EXPECT_EQ(PayDailyReward(*profile, prefs(), world->random(), static_cast<int>(row.kind)),
              static_cast<int>(row.kind));
    EXPECT_EQ(prefs().GetInt(row.key), 5 + row.grant);
  }
}

TEST_F(DailyBonusTest, TheRandomBoxGivesEnergyUpToFiveGemsUpToThirtyAndGoldAbove) {
  // The rolls sit on both sides of each border, 5 and 6, then 30 and 31.
  const std::pair<int, Items> rows[] = {{1, Items::Energy}, {5, Items::Energy}, {6, Items::Ruby},
                                        {30, Items::Ruby},  {31, Items::Coin},  {99, Items::Coin}};
  for (const auto& [roll, kind] : rows) EXPECT_EQ(RandomBoxKind(roll), static_cast<int>(kind)) << roll;
  const int shown = PayDailyReward(*profile, prefs(), world->random(), static_cast<int>(Items::Question));
  EXPECT_NE(shown, static_cast<int>(Items::Question));
  EXPECT_TRUE(world->log().Contains("num:"));
  // The roll is random here, so the sum covers all three outcomes: one energy, one gem or 30 coins
  // each count as 1. It relies on the three totals starting at zero.
  EXPECT_EQ(profile->Item1() + profile->Diamond() + profile->Coin() / 30, 1);
}

TEST_F(DailyBonusTest, TotalsNeverWrapOrDropBelowZero) {
  // Only 10 below the top, so the grant of 30 coins must stop at INT_MAX instead of overflowing.
  profile->Coin(INT_MAX - 10);
  PayDailyReward(*profile, prefs(), world->random(), static_cast<int>(Items::Coin));
  EXPECT_EQ(profile->Coin(), INT_MAX);
  // -50 + 30 is -20, which is raised to 0.
  EXPECT_EQ(AddToTotal(-50, 30), 0);
}

}  // namespace
}  // namespace brontel::testing
