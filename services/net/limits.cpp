#include "services/net/limits.h"

namespace net {

std::string ServerSettings::Validate() const {
  if (maxPacketBytes < 256 || maxPacketBytes > 16 * 1024 * 1024)
    return "maxPacketBytes must be 256 B..16 MiB";
  if (maxWaitingDataBytes < maxPacketBytes) return "maxWaitingDataBytes must hold at least one packet";
  if (maxConnectionsPerAddress == 0) return "maxConnectionsPerAddress must be at least 1";
  if (maxPeers == 0 || maxPeers > 4095) return "maxPeers must be 1..4095";
  if (maxRooms == 0) return "maxRooms must be at least 1";
  if (maxPlayersPerRoom < 1 || maxPlayersPerRoom > 255) return "maxPlayersPerRoom must be 1..255";
  if (maxBufferedPerRoom == 0) return "maxBufferedPerRoom must be at least 1";
  if (rpcPerSecond == 0 || rpcDisconnectPerSecond < rpcPerSecond)
    return "rpcDisconnectPerSecond must be at least rpcPerSecond, which must be positive";
  if (helloTimeoutMs <= 0 || idleTimeoutMs <= helloTimeoutMs)
    return "timeouts must be positive, idle above hello";
  if (decode.maxTextBytes < 16 || decode.maxTableEntries == 0 || decode.maxArrayItems == 0 ||
      decode.maxDepth == 0 || decode.maxArguments == 0 || decode.maxMessagesPerPacket == 0)
    return "decode limits must be positive (texts at least 16 bytes)";
  if (decode.maxPlayers < maxPlayersPerRoom) return "decode.maxPlayers must cover maxPlayersPerRoom";
  return {};
}

}  // namespace net
