#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/web/json_reader.h"

namespace web::fuzz {

// The lobby's geo-IP reply as it reads it: a record with the country code (the rest of the reply ignored).
struct GeoIpReply {
  std::string countryCode;
  std::string status;
  double lat = 0.0;
  BRONTEL_JSON_FIELDS(GeoIpReply, countryCode, status, lat)
};

// Reads arbitrary text as the reply; never throws or crashes, and what it reads survives being written out
// and read again.
inline void CheckGeoIpReply(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Result<GeoIpReply> first = JsonReader::Read<GeoIpReply>(text);
  if (!first) {
    if (first.error().code != JsonReader::kErrorCode || first.error().message.empty()) std::abort();
    return;
  }
  // The parser takes only valid UTF-8, so writing the texts out cannot fail.
  nlohmann::json again = {{"countryCode", first.value().countryCode}, {"status", first.value().status}};
  engine::Result<GeoIpReply> second = JsonReader::Read<GeoIpReply>(again.dump());
  if (!second || second.value().countryCode != first.value().countryCode) std::abort();
}

}  // namespace web::fuzz
