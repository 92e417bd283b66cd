/*
 * Tests the settings against their allowed ranges and turns disconnect causes into text.
 */
#include "services/net/network_settings.h"

namespace net {

engine::Status NetworkSettings::Validate() const {
  auto bad = [](const char* what) { return engine::Status::Fail(kBadSettings, what); };
  // The checks stop at the first broken rule, so settings with two bad fields report only one.
  // Rates of 1 and 100 pass, 0 and 101 fail.
  if (serverAddress.empty()) return bad("server address is empty");
  if (serializationRate <= 0 || serializationRate > 100) return bad("serialization rate must be 1..100");
  if (sendRate <= 0 || sendRate > 100) return bad("send rate must be 1..100");
  if (timeSyncIntervalMs <= 0) return bad("time sync interval must be positive");
  if (maxPacketBytes < 512) return bad("packet size limit below 512 bytes");
  return engine::Status::Ok();
}

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None:
      return "None";
    case DisconnectCause::DisconnectByClientLogic:
      return "DisconnectByClientLogic";
    case DisconnectCause::ExceptionOnConnect:
      return "ExceptionOnConnect";
    case DisconnectCause::ConnectionLost:
      return "ConnectionLost";
    case DisconnectCause::DisconnectByServer:
      return "DisconnectByServer";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "Unknown";
}

}  // namespace net
