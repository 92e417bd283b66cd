#pragma once

#include <string>

#include "services/web/json_reader.h"

namespace brontel {

// The reply of the IP-geolocation service; the field names are the JSON keys. Only countryCode is used.
struct GeoCode {
  std::string As;
  std::string city;
  std::string country;
  std::string countryCode;
  std::string isp;
  std::string lat;
  std::string lon;
  std::string query;
  std::string region;
  std::string regionName;
  std::string status;
  std::string timezone;
  std::string zip;
  BRONTEL_JSON_FIELDS(GeoCode, As, city, country, countryCode, isp, lat, lon, query, region, regionName,
                      status, timezone, zip)
};

}  // namespace brontel
