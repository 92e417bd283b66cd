/*
 * Runs a table of device offsets and UTC timestamps through ParseUtcTime, UtcToLocal and
 * FormatDate, and compares both the local time and the date text with the expected strings.
 */
#include "game/profile/utility.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/profile_world.h"
#include "services/backend/utc_time.h"

namespace brontel::testing {
namespace {

using UtilityTest = ProfileTest;

std::string Show(const engine::DateTime& t) {
  // With a four-digit year the text takes 19 characters, so 40 bytes leave room for the terminator
  // and for wider values.
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

TEST_F(UtilityTest, UtcToLocalShiftsByTheDeviceOffsetOfToday) {
  struct Case {
    int offsetMinutes;
    const char* utc;
    const char* local;
    const char* date;
  };
  // Each local time is the UTC time plus the offset: 03:30 on March 1 less 300 minutes is 22:30
  // the day before, February 28 because 2027 has no leap day.
  const Case cases[] = {
      {0, "2027-01-01T00:00:00.000Z", "2027-01-01 00:00:00", "2027/01/01"},
      {9 * 60, "2026-12-31T15:00:00.000Z", "2027-01-01 00:00:00", "2027/01/01"},  // over the year's end
      {9 * 60, "2026-12-31T14:59:59.000Z", "2026-12-31 23:59:59", "2026/12/31"},
      {-5 * 60, "2027-03-01T03:30:00.000Z", "2027-02-28 22:30:00", "2027/02/28"},
      {5 * 60 + 30, "2024-02-28T20:00:00.000Z", "2024-02-29 01:30:00", "2024/02/29"},  // leap day
      // Today's winter offset applies to a summer time too: no daylight-saving correction for the past.
      {60, "2026-07-15T12:00:00.000Z", "2026-07-15 13:00:00", "2026/07/15"},
      {60, "2027-01-15T12:00:00.000Z", "2027-01-15 13:00:00", "2027/01/15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utc);
    // UtcToLocal receives only the time, so the offset has to reach it through the device, set
    // before the call.
    world->device().SetLocalTimeZoneOffsetMinutes(c.offsetMinutes);
    const auto utc = backend::ParseUtcTime(c.utc);
    ASSERT_TRUE(utc.has_value());
    const engine::DateTime local = Utility::UtcToLocal(*utc);
    EXPECT_EQ(Show(local), c.local);
    EXPECT_EQ(Utility::FormatDate(local), c.date);
  }
}

}  // namespace
}  // namespace brontel::testing
