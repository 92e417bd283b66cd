#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace backend {

using UtcTime = std::chrono::system_clock::time_point;

// The UTC time form of the wire and the cache, to the millisecond: "2027-01-01T02:48:55.123Z".
std::optional<UtcTime> ParseUtcTime(const std::string& text);
std::string FormatUtcTime(UtcTime time);

}  // namespace backend
