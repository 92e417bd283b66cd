#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "services/net/limits.h"
#include "services/net/value.h"

namespace net {

// The client's stored settings: where ConnectUsingSettings goes and how often state streams are written.
struct NetworkSettings {
  std::string appId = "brontel";
  std::string region = "local";  // reported to game code after connecting
  std::string serverAddress = "127.0.0.1";
  std::uint16_t serverPort = 5055;
  // Send ticks per second when no state is written: a tick that writes the states also sends, so at the
  // same rate every tick carries the states, the calls and the acknowledgements in one datagram.
  int sendRate = 10;
  int serializationRate = 10;  // state-stream writes per second
  std::int64_t timeSyncIntervalMs = 5000;
  DecodeLimits decode;  // what the client accepts, and checks its own messages against before sending
  std::size_t maxPacketBytes = 64 * 1024;

  // Fails (code kBadSettings) saying what is wrong.
  engine::Status Validate() const;
};

// Options of a room created by this client.
struct RoomOptions {
  bool isOpen = true;
  bool isVisible = true;
  std::uint8_t maxPlayers = 0;  // 0: the server's maximum
  bool cleanupCacheOnLeave = true;
  Table customRoomProperties;
  std::vector<std::string> customRoomPropertiesForLobby;
};

enum class DisconnectCause {
  None,
  DisconnectByClientLogic,  // Disconnect() was called
  ExceptionOnConnect,       // the server could not be reached
  ConnectionLost,           // the link broke or timed out
  DisconnectByServer,       // the server closed the connection
};

const char* ToString(DisconnectCause cause);

enum class ClientState { Disconnected, Connecting, ConnectedToMaster, Joining, Joined, Leaving };

// Error codes handed to the failure callbacks (the server's codes as numbers).
inline constexpr std::int16_t kNoMatchFound = 1;
inline constexpr std::int16_t kRoomExists = 2;
inline constexpr std::int16_t kRoomFull = 3;
inline constexpr std::int16_t kRoomClosed = 4;
inline constexpr std::int16_t kRoomNotFound = 5;
inline constexpr std::int16_t kOperationNotAllowed = 6;

}  // namespace net
