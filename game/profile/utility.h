#pragma once

#include <chrono>
#include <string>

#include "engine/platform/device.h"

namespace brontel {

class Utility {
 public:
  // Shifts a UTC time by the device's offset from UTC as it is now, not as it was at `utcTime`: a time from
  // the other side of a daylight-saving change moves by today's offset. The result is a local date and time.
  static engine::DateTime UtcToLocal(std::chrono::system_clock::time_point utcTime);

  // "yyyy/MM/dd".
  static std::string FormatDate(const engine::DateTime& time);
};

}  // namespace brontel
