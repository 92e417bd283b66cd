/*
 * Turns UTC instants into device-local calendar time and formats dates as zero-padded text.
 */
#include "game/profile/utility.h"

#include <cstdio>

namespace brontel {

engine::DateTime Utility::UtcToLocal(std::chrono::system_clock::time_point utcTime) {
  // An offset of 330 moves 20:00 UTC to 01:30 the next day.
  const std::chrono::minutes offset(engine::Device::Current().localTimeZoneOffsetMinutes());
  return engine::DateTime::FromTimePoint(utcTime + offset);
}

std::string Utility::FormatDate(const engine::DateTime& time) {
  char text[32];
  std::snprintf(text, sizeof(text), "%04d/%02d/%02d", time.year, time.month, time.day);
  return text;
}

}  // namespace brontel
