#include "services/net/network_settings.h"

namespace net {

std::string NetworkSettings::Validate() const {
  if (serverAddress.empty()) return "server address is empty";
  if (serializationRate <= 0 || serializationRate > 100) return "serialization rate must be 1..100";
  if (timeSyncIntervalMs <= 0) return "time sync interval must be positive";
  if (maxPacketBytes < 512) return "packet size limit below 512 bytes";
  return {};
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
  return "Unknown";
}

}  // namespace net
