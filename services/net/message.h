#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/result.h"
#include "services/net/limits.h"
#include "services/net/value.h"

namespace net {

// Who receives a remote call. Buffered calls are also kept by the server and replayed to late joiners;
// "via server" calls come back to the sender too, in the order the server relays them.
enum class RpcTarget : std::uint8_t {
  All = 0,
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,
  OthersBuffered = 4,
  AllViaServer = 5,
  AllBufferedViaServer = 6,
  Player = 7,  // one member, named by actor number
};
inline constexpr std::uint8_t kRpcTargetCount = 8;

bool IsBuffered(RpcTarget target);

// The version of the protocol's bytes, sent in the hello and the welcome. A peer that speaks another version
// is refused at its hello with a reason it can log; version 1 is the protocol whose state streams carried
// every value in full, one message per view.
inline constexpr std::int32_t kProtocolVersion = 2;

enum class MsgType : std::uint8_t {
  // client to server
  // The hello of protocol version 1, which named no protocol version: decoded only to refuse it clearly.
  HelloV1 = 1,  // name = game version, text = nickname
  // Join requests carry the nickname as it is then (text; empty keeps the hello's), since game code may
  // rename the player after connecting.
  JoinRandom = 2,  // props = expected lobby properties, maxPlayers = wanted size (0 any), text
  CreateRoom = 3,  // name, flags, maxPlayers, props, names = lobby-listed keys, text
  JoinRoom = 4,    // name, text
  LeaveRoom = 5,
  SetProperties = 6,   // actor (0 the room), props
  SetRoomFlags = 7,    // isOpen, isVisible
  Rpc = 8,             // viewId, target, actor (for Player only), name or nameCode, args
  RemoveRpcs = 9,      // viewId
  Instantiate = 10,    // viewId, name = template, position, rotation, group
  Destroy = 11,        // viewId
  DestroyPlayer = 12,  // actor
  LoadScene = 13,      // code = build index
  Stream = 14,         // states: every view the device writes, of one send tick
  TimeRequest = 15,    // time = client clock
  // The first message of a connection; the protocol version comes first, so any later version can be told
  // apart however it lays out the rest.
  Hello = 16,  // code = protocol version, name = game version, text = nickname
  // server to client
  Welcome = 32,   // time = server time, code = protocol version
  OpFailed = 33,  // code = operation (a request type), code2 = error, text
  Joined =
      34,  // name = room, actor = local, actor2 = master, flags, maxPlayers, code = scene, props, players
  PlayerJoined = 35,        // players[0]
  PlayerLeft = 36,          // actor
  MasterChanged = 37,       // actor
  PropertiesChanged = 38,   // actor (0 the room), actor2 = sender, props
  RoomFlags = 39,           // isOpen, isVisible
  RpcEvent = 40,            // actor = sender, viewId, name or nameCode, args, time = server time
  InstantiateEvent = 41,    // actor = owner, viewId, name, position, rotation, group, time
  DestroyEvent = 42,        // viewId
  DestroyPlayerEvent = 43,  // actor
  SceneEvent = 44,          // code = build index
  StreamEvent = 45,         // actor = sender, states, time
  TimeReply = 46,           // time = client clock echoed, time2 = server time
  LeftRoom = 47,
};

bool IsKnownMessageType(std::uint8_t type);

enum class ErrorCode : std::int16_t {
  None = 0,
  NoMatchFound = 1,
  RoomExists = 2,
  RoomFull = 3,
  RoomClosed = 4,
  RoomNotFound = 5,
  NotReady = 6,    // not connected, already in a room, or not in one
  ServerFull = 7,  // no slot, no room, or the server's memory budget is used up
  // A request past a size limit or budget: properties over the cap, buffered calls over the room's budget.
  TooLarge = 8,
  RateLimited = 9,  // over a per-second limit; the rest of the second's requests of that kind are dropped
  ProtocolMismatch = 10,  // the hello named another protocol version
};

// Why the server closed a connection, sent as the transport's disconnect data (0 where it carries none).
enum class CloseReason : std::uint32_t {
  None = 0,
  BadInput = 1,
  Timeout = 2,           // no hello in time, or silent
  NoRoom = 3,            // connected but in no room for too long
  Flooding = 4,          // far over a rate limit, or refused again and again
  NotReading = 5,        // too many bytes queued for it
  ServerFull = 6,        // every slot taken
  AddressFull = 7,       // every slot of its address taken
  ProtocolMismatch = 8,  // its hello named another protocol version
};
const char* ToString(CloseReason reason);

struct PlayerInfo {
  std::int32_t actor = 0;
  std::string nickname;
  Table props;
  bool operator==(const PlayerInfo&) const = default;
};

// The remote-call names of one game version in one fixed order, which every member of its rooms shares (rooms
// are partitioned by game version): a call named in the table travels as its place in it, one byte for the
// first 127 names, rather than as its text. A name the table lacks travels as text. The server holds no
// table; it relays a place as it came.
class CallNames {
 public:
  static constexpr std::uint32_t kMaxNames = 4096;

  CallNames() = default;
  // Fails (code kBadSettings) on an empty or repeated name, or more than kMaxNames, and keeps the table.
  engine::Status Set(std::vector<std::string> names);
  // The place of a name, from 1; 0 when the table lacks it.
  std::uint32_t CodeOf(const std::string& name) const;
  // The name at a place; nullptr when the table has none there.
  const std::string* NameOf(std::uint32_t code) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::uint32_t> codes_;
};

// The call names every client starts with: set once at start-up, before any client is made (the game does it
// from a static initialiser, so every device of a build gives the same list, whichever objects it makes).
// False (and the table kept) for a list CallNames refuses.
bool SetDefaultCallNames(std::vector<std::string> names);
const CallNames& DefaultCallNames();

// One view's state of a send tick: the view and its values in the compact state encoding (state_codec.h),
// which the server relays as they are.
struct ViewState {
  std::int32_t viewId = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ViewState&) const = default;
};

// One message of the protocol. Each type uses the fields its comment above lists and leaves the rest at their
// defaults, which is what decoding gives them.
struct Message {
  MsgType type = MsgType::Hello;
  std::int32_t actor = 0;
  std::int32_t actor2 = 0;
  std::int32_t viewId = 0;
  RpcTarget target = RpcTarget::All;
  std::int32_t code = 0;
  std::int32_t code2 = 0;
  bool isOpen = true;
  bool isVisible = true;
  bool cleanupCacheOnLeave = true;
  std::uint8_t maxPlayers = 0;
  std::uint8_t group = 0;
  std::string name;
  // Rpc, RpcEvent: the call's place in the game's call names where the decoding side had no name for it
  // (the server always; a client whose table lacks the place), name then empty; 0: name says it.
  std::uint32_t nameCode = 0;
  std::string text;
  Table props;
  std::vector<std::string> names;
  std::vector<PlayerInfo> players;
  std::vector<Value> args;
  std::vector<ViewState> states;
  engine::Vector3 position;
  engine::Quaternion rotation;
  std::uint32_t time = 0;
  std::uint32_t time2 = 0;

  bool operator==(const Message&) const = default;
};

class WireReader;
class WireWriter;

// Values and messages to bytes. Append one message; a packet is messages back to back.
void EncodeValue(const Value& value, std::vector<std::uint8_t>& out);
// One value, tagged with its type, at full precision (the encoding of remote-call arguments and properties).
void WriteValue(WireWriter& w, const Value& value);
// Reads what WriteValue wrote; a bad or over-limit value fails the reader.
Value ReadValue(WireReader& r, const DecodeLimits& limits, std::uint32_t depth = 1);
// A call's name that `names` holds is written as its place (names may be null: every name as text).
void EncodeMessage(const Message& message, std::vector<std::uint8_t>& out, const CallNames* names = nullptr);
std::size_t EncodedSize(const Message& message);
std::size_t EncodedSize(const Table& table);

// The code of a packet DecodePacket refuses.
inline constexpr const char* kMalformed = "net.malformed";

// Decodes a whole packet. Fails (code kMalformed, the message saying why, for the log; out holding what came
// before the fault) on a truncated, malformed, unknown or over-limit message. A call's place is turned back
// into its name where `names` holds one; else it stays in nameCode.
engine::Status DecodePacket(std::span<const std::uint8_t> packet, const DecodeLimits& limits,
                            std::vector<Message>& out, const CallNames* names = nullptr);
// The protocol version of a packet that starts with a hello, whatever follows it; false for any other.
bool PeekHelloVersion(std::span<const std::uint8_t> packet, std::int32_t& version);

}  // namespace net
