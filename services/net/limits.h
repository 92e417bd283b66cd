#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace net {

// The code of settings that cannot be used.
inline constexpr const char* kBadSettings = "net.settings";

// What one decoded message may hold. A packet that breaks any of these is malformed.
struct DecodeLimits {
  std::uint32_t maxTextBytes = 1024;
  std::uint32_t maxArrayItems = 1024;
  std::uint32_t maxTableEntries = 64;  // properties per table
  std::uint32_t maxDepth = 4;          // tables inside tables
  std::uint32_t maxArguments = 32;     // of one remote call or stream
  std::uint32_t maxPlayers = 255;      // in a room snapshot
  std::uint32_t maxMessagesPerPacket = 512;
  std::uint32_t maxStatesPerMessage = 256;  // views in one send tick's states
  std::uint32_t maxStateBytes = 1024;       // one view's encoded state
};

// A per-second budget of one kind of request: past `perSecond` the rest of the second's requests are dropped
// (the sender is told once), past `disconnectPerSecond` the sender is disconnected.
struct RateLimit {
  std::uint32_t perSecond = 0;
  std::uint32_t disconnectPerSecond = 0;
};

// Limits of the room server, generous by default. Validate() at start-up; the server refuses to run on a
// failed one. Each can be set by name (Set), as the room server's command line does.
struct ServerSettings {
  DecodeLimits decode;
  std::size_t maxPacketBytes = 64 * 1024;        // per datagram-level packet, both directions
  std::size_t maxWaitingDataBytes = 256 * 1024;  // a peer's unacknowledged and queued data
  // State-stream data waiting for one connection until the next send: one datagram below ENet's MTU, so it
  // is never fragmented. Past it the oldest waiting state is dropped (first one of the same view).
  std::size_t maxPendingUnreliableBytes = 1200;
  std::uint32_t maxConnectionsPerAddress = 32;
  std::uint32_t maxPeers = 1024;
  std::uint32_t maxRooms = 512;
  std::uint32_t maxPlayersPerRoom = 16;
  std::uint32_t maxBufferedPerRoom = 2048;  // cached calls and instantiations
  // Bytes a room keeps: its buffered calls and instantiations as encoded, and its room and player properties.
  std::size_t maxRoomBytes = 4 * 1024 * 1024;
  // Room and player properties of one room together, encoded; keeps the join reply within one packet.
  std::size_t maxPropertyBytes = 32 * 1024;
  // Bytes sent to one connection and not yet taken by it; past this the connection is closed.
  std::size_t maxQueuedBytesPerConnection = 8 * 1024 * 1024;
  // Every room's bytes and every connection's queue together; past it new rooms, joins and buffered calls
  // are refused.
  std::size_t maxServerBytes = 512 * 1024 * 1024;
  // Refused buffered calls in a row before the sender is disconnected.
  std::uint32_t maxRefusalsInARow = 64;
  RateLimit rpc{200, 1000};
  RateLimit properties{50, 250};
  RateLimit streams{400, 2000};
  std::int64_t helloTimeoutMs = 2000;
  std::int64_t idleTimeoutMs = 10000;      // no traffic at all for this long: the client is gone
  std::int64_t roomlessTimeoutMs = 30000;  // connected but in no room for this long: closed

  // Fails (code kBadSettings) saying what is wrong.
  engine::Status Validate() const;
  // Sets the limit called `key` (as listed by Keys()) from a decimal text. Fails (kBadSettings) for an
  // unknown key or a value that is not a whole number in range, and leaves the settings as they were.
  engine::Status Set(const std::string& key, const std::string& value);
  static std::vector<std::string> Keys();
};

// Peer-supplied text made safe for one log line: control characters, backslashes, quotes and bytes outside
// printable ASCII become escapes, and the result is cut to at most maxBytes of the input.
std::string EscapeForLog(const std::string& text, std::size_t maxBytes = 128);

}  // namespace net
