#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

// What one decoded message may hold. A packet that breaks any of these is malformed.
struct DecodeLimits {
  std::uint32_t maxTextBytes = 1024;
  std::uint32_t maxArrayItems = 1024;
  std::uint32_t maxTableEntries = 64;  // properties per table
  std::uint32_t maxDepth = 4;          // tables inside tables
  std::uint32_t maxArguments = 32;     // of one remote call or stream
  std::uint32_t maxPlayers = 255;      // in a room snapshot
  std::uint32_t maxMessagesPerPacket = 512;
};

// Limits of the room server, generous by default. Validate() at start-up; the server refuses to run on a
// failed one.
struct ServerSettings {
  DecodeLimits decode;
  std::size_t maxPacketBytes = 64 * 1024;        // per datagram-level packet, both directions
  std::size_t maxWaitingDataBytes = 256 * 1024;  // a peer's unacknowledged and queued data
  std::uint32_t maxConnectionsPerAddress = 32;
  std::uint32_t maxPeers = 1024;
  std::uint32_t maxRooms = 512;
  std::uint32_t maxPlayersPerRoom = 16;
  std::uint32_t maxBufferedPerRoom = 2048;      // cached calls and instantiations
  std::uint32_t rpcPerSecond = 200;             // beyond: calls are dropped for the rest of the second
  std::uint32_t rpcDisconnectPerSecond = 1000;  // beyond: the client is disconnected
  std::int64_t helloTimeoutMs = 2000;
  std::int64_t idleTimeoutMs = 10000;  // no traffic at all for this long: the client is gone

  // An empty text when the settings are usable, else what is wrong.
  std::string Validate() const;
};

}  // namespace net
