/*
 * Checks, sets by name and lists the room server's limits, and escapes foreign text for log lines.
 * One table of names and member pointers, rebuilt for the settings object at hand, serves both
 * setting and listing, so the two agree on names and order. Setting checks only that a number fits
 * its type; whether the limits fit together is left to Validate, which has to run after the last
 * change and reports the first rule broken.
 */
#include "services/net/limits.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace net {

namespace {

// One settable limit: its name and where it lives. Integers of every width go through one 64-bit parse.
struct Field {
  // Exactly one of the three pointers is set, and Set chooses the type to store by which one it
  // is.
  const char* key;
  std::size_t* size = nullptr;
  std::uint32_t* u32 = nullptr;
  std::int64_t* i64 = nullptr;
};

// The pointers lead into `s`, so the table must not outlive it. Position decides the type: size
// first, then 32-bit, then 64-bit, with nullptr for those skipped. A limit left out here can be
// neither set by name nor listed.
std::vector<Field> FieldsOf(ServerSettings& s) {
  return {
      {"maxPacketBytes", &s.maxPacketBytes},
      {"maxWaitingDataBytes", &s.maxWaitingDataBytes},
      {"maxPendingUnreliableBytes", &s.maxPendingUnreliableBytes},
      {"maxConnectionsPerAddress", nullptr, &s.maxConnectionsPerAddress},
      {"maxPeers", nullptr, &s.maxPeers},
      {"maxRooms", nullptr, &s.maxRooms},
      {"maxPlayersPerRoom", nullptr, &s.maxPlayersPerRoom},
      {"maxBufferedPerRoom", nullptr, &s.maxBufferedPerRoom},
      {"maxRoomBytes", &s.maxRoomBytes},
      {"maxPropertyBytes", &s.maxPropertyBytes},
      {"maxQueuedBytesPerConnection", &s.maxQueuedBytesPerConnection},
      {"maxServerBytes", &s.maxServerBytes},
      {"maxRefusalsInARow", nullptr, &s.maxRefusalsInARow},
      {"rpcPerSecond", nullptr, &s.rpc.perSecond},
      {"rpcDisconnectPerSecond", nullptr, &s.rpc.disconnectPerSecond},
      {"propertiesPerSecond", nullptr, &s.properties.perSecond},
      {"propertiesDisconnectPerSecond", nullptr, &s.properties.disconnectPerSecond},
      {"streamsPerSecond", nullptr, &s.streams.perSecond},
      {"streamsDisconnectPerSecond", nullptr, &s.streams.disconnectPerSecond},
      {"helloTimeoutMs", nullptr, nullptr, &s.helloTimeoutMs},
      {"idleTimeoutMs", nullptr, nullptr, &s.idleTimeoutMs},
      {"roomlessTimeoutMs", nullptr, nullptr, &s.roomlessTimeoutMs},
      {"decode.maxTextBytes", nullptr, &s.decode.maxTextBytes},
      {"decode.maxArrayItems", nullptr, &s.decode.maxArrayItems},
      {"decode.maxTableEntries", nullptr, &s.decode.maxTableEntries},
      {"decode.maxDepth", nullptr, &s.decode.maxDepth},
      {"decode.maxArguments", nullptr, &s.decode.maxArguments},
      {"decode.maxPlayers", nullptr, &s.decode.maxPlayers},
      {"decode.maxMessagesPerPacket", nullptr, &s.decode.maxMessagesPerPacket},
      {"decode.maxStatesPerMessage", nullptr, &s.decode.maxStatesPerMessage},
      {"decode.maxStateBytes", nullptr, &s.decode.maxStateBytes},
  };
}

engine::Status Bad(std::string what) {
  return engine::Status::Fail(kBadSettings, std::move(what));
}

engine::Status NotANumber(const std::string& key, const std::string& value) {
  return Bad(key + " takes a whole number in range, not " + EscapeForLog(value));
}

// `name` is the prefix of the two keys, so "rpc" puts rpcDisconnectPerSecond into the message, a
// name that Set accepts. Equal limits pass.
engine::Status CheckRate(const char* name, const RateLimit& r) {
  if (r.perSecond == 0 || r.disconnectPerSecond < r.perSecond)
    return Bad(std::string(name) + "DisconnectPerSecond must be at least " + name +
               "PerSecond, which must be positive");
  return engine::Status::Ok();
}

}  // namespace

engine::Status ServerSettings::Validate() const {
  if (maxPacketBytes < 256 || maxPacketBytes > 16 * 1024 * 1024)
    return Bad("maxPacketBytes must be 256 B..16 MiB");
  if (maxWaitingDataBytes < maxPacketBytes) return Bad("maxWaitingDataBytes must hold at least one packet");
  if (maxPendingUnreliableBytes < 64 || maxPendingUnreliableBytes > maxPacketBytes)
    return Bad("maxPendingUnreliableBytes must be 64 B..maxPacketBytes");
  if (maxConnectionsPerAddress == 0) return Bad("maxConnectionsPerAddress must be at least 1");
  if (maxPeers == 0 || maxPeers > 4095) return Bad("maxPeers must be 1..4095");
  if (maxRooms == 0) return Bad("maxRooms must be at least 1");
  if (maxPlayersPerRoom < 1 || maxPlayersPerRoom > 255) return Bad("maxPlayersPerRoom must be 1..255");
  if (maxBufferedPerRoom == 0) return Bad("maxBufferedPerRoom must be at least 1");
  for (auto [name, rate] : {std::pair{"rpc", rpc}, {"properties", properties}, {"streams", streams}})
    if (engine::Status usable = CheckRate(name, rate); !usable) return usable;
  if (helloTimeoutMs <= 0 || idleTimeoutMs <= helloTimeoutMs || roomlessTimeoutMs <= helloTimeoutMs)
    return Bad("timeouts must be positive, idle and roomless above hello");
  if (decode.maxTextBytes < 16 || decode.maxTableEntries == 0 || decode.maxArrayItems == 0 ||
      decode.maxDepth == 0 || decode.maxArguments == 0 || decode.maxMessagesPerPacket == 0 ||
      decode.maxStatesPerMessage == 0 || decode.maxStateBytes == 0)
    return Bad("decode limits must be positive (texts at least 16 bytes)");
  // The Joined message lists the room's players, and its reader refuses more than
  // decode.maxPlayers of them.
  if (decode.maxPlayers < maxPlayersPerRoom) return Bad("decode.maxPlayers must cover maxPlayersPerRoom");
  // The join reply carries the properties, the room name and every member's actor and nickname.
  const std::size_t joinReplyRest =
      64 + decode.maxTextBytes + std::size_t{maxPlayersPerRoom} * (decode.maxTextBytes + 16);
  // With the defaults the rest is 64 + 1024 + 16 * 1040 = 17728 bytes, which leaves 47808 of the
  // 65536 for properties, so 32768 passes. With 32 players the rest grows to 34368 and the same
  // 32768 fails. The message says 0 where the subtraction would wrap.
  if (maxPropertyBytes < 64 || maxPropertyBytes + joinReplyRest > maxPacketBytes)
    return Bad(
        "maxPropertyBytes must be at least 64 and leave the join reply within maxPacketBytes (at most " +
        std::to_string(maxPacketBytes > joinReplyRest ? maxPacketBytes - joinReplyRest : 0) + ")");
  if (maxRoomBytes < maxPropertyBytes + maxPacketBytes)
    return Bad("maxRoomBytes must hold the properties and one packet of buffered calls");
  // The byte limits form a chain, so raising one can force the next: a maxRoomBytes of 8 MiB plus
  // a 64 KiB packet no longer fits the default queue of 8 MiB.
  if (maxQueuedBytesPerConnection < maxRoomBytes + maxPacketBytes)
    return Bad("maxQueuedBytesPerConnection must hold a full room's replay to a joiner");
  if (maxServerBytes < maxQueuedBytesPerConnection)
    return Bad("maxServerBytes must hold one full connection");
  if (maxRefusalsInARow == 0) return Bad("maxRefusalsInARow must be at least 1");
  return engine::Status::Ok();
}

engine::Status ServerSettings::Set(const std::string& key, const std::string& value) {
  for (const Field& f : FieldsOf(*this)) {
    if (key != f.key) continue;
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end check
    // and "-5" by the sign check. It takes no leading blank or plus sign either.
    if (ec != std::errc() || end != value.data() + value.size() || n < 0) return NotANumber(key, value);
    if (f.i64) {
      *f.i64 = n;
    } else if (f.u32) {
      // Without this check the cast would keep only the low 32 bits: 4294967297 would be stored as
      // 1.
      if (n > std::numeric_limits<std::uint32_t>::max()) return NotANumber(key, value);
      *f.u32 = static_cast<std::uint32_t>(n);
    } else {
      *f.size = static_cast<std::size_t>(n);
    }
    // Other limits are not looked at here, so dependent ones can be changed in any order before
    // Validate.
    return engine::Status::Ok();
  }
  return Bad("no limit is called " + EscapeForLog(key));
}

std::vector<std::string> ServerSettings::Keys() {
  // FieldsOf needs an object to point into; only the names are kept from this one.
  ServerSettings s;
  std::vector<std::string> keys;
  for (const Field& f : FieldsOf(s)) keys.emplace_back(f.key);
  return keys;
}

std::string EscapeForLog(const std::string& text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  for (std::size_t i = 0; i < text.size() && i < maxBytes; ++i) {
    // Where char is signed, a byte such as 0xe9 would be negative and its shifted value would
    // index kHex out of range.
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        // The byte 0xe9 becomes the four characters \xe9, so the result can be four times as long
        // as the input it covers.
        if (c < 0x20 || c >= 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  if (text.size() > maxBytes) out += "...";
  return out;
}

}  // namespace net
