/*
 * Passes each libFuzzer input to the geo-IP reply check, which aborts on a breach.
 */
#include "geoip_reply_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  web::fuzz::CheckGeoIpReply(data, size);
  return 0;
}
