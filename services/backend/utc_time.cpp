/*
 * Converts between a clock time and fixed-width UTC text with milliseconds. Parsing reads the
 * fields and checks the calendar date; formatting splits the time into a day and a remainder, then
 * writes digits over a template.
 */
#include "services/backend/utc_time.h"

#include <cstdio>

namespace backend {

std::optional<UtcTime> ParseUtcTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  char z = 0;
  // Eight conversions include the closing letter, so more than three fraction digits fail: in
  // "55.123456Z" the letter read is '4'.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3d%c", &y, &mo, &d, &h, &mi, &s, &ms, &z) != 8 ||
      z != 'Z') {
    return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // Rejects days the calendar lacks, such as February 30, before sys_days turns the date into a
  // day count.
  if (!date.ok()) return std::nullopt;
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

std::string FormatUtcTime(UtcTime time) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(time.time_since_epoch());
  // floor, unlike duration_cast, keeps the remainder non-negative before 1970: -1 ms becomes day
  // -1 plus 86399999 ms, 1969-12-31T23:59:59.999Z.
  const auto days = floor<std::chrono::days>(ms);
  const year_month_day date{sys_days(days)};
  const auto rest = ms - days;
  const auto h = duration_cast<hours>(rest);
  const auto mi = duration_cast<minutes>(rest - h);
  const auto s = duration_cast<seconds>(rest - h - mi);
  const auto milli = rest - h - mi - s;
  const int year = static_cast<int>(date.year());
  if (year < 0 || year > 9999) {
    char buf[64];  // room for any int the compiler thinks the fields might hold
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", year,
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(h.count()), static_cast<int>(mi.count()), static_cast<int>(s.count()),
                  static_cast<int>(milli.count()));
    return buf;
  }
  // Every reply carries two of these per record: written digit by digit rather than through a format.
  std::string out = "0000-00-00T00:00:00.000Z";
  // Fills from the last digit back, so short values keep leading zeros: put(20, 7, 3) writes
  // "007".
  const auto put = [&out](std::size_t at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      out[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(0, year, 4);
  put(5, static_cast<int>(static_cast<unsigned>(date.month())), 2);
  put(8, static_cast<int>(static_cast<unsigned>(date.day())), 2);
  put(11, static_cast<int>(h.count()), 2);
  put(14, static_cast<int>(mi.count()), 2);
  put(17, static_cast<int>(s.count()), 2);
  put(20, static_cast<int>(milli.count()), 3);
  return out;
}

}  // namespace backend
