/*
 * Turns values and messages into bytes and back. A packet is a run of messages, each a type byte
 * followed by the fields of that type with no length in front, so a reader that loses its place
 * cannot find the next message. Fields holds the layout of each type once and runs with either
 * Writer or Reader, which share their method names. Reading enforces the decode limits and marks
 * failures in the WireReader, which DecodePacket checks after each message. Call names travel as
 * their place in an agreed list where they have one, otherwise as text.
 */
#include "services/net/message.h"

#include "services/net/wire.h"

namespace net {

bool IsBuffered(RpcTarget target) {
  return target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered ||
         target == RpcTarget::AllBufferedViaServer;
}

// The known types form two runs, and a number outside both is refused before its fields are read.
// A new type has to lie within one of the runs and needs its own case in Fields.
bool IsKnownMessageType(std::uint8_t type) {
  return (type >= static_cast<std::uint8_t>(MsgType::HelloV1) &&
          type <= static_cast<std::uint8_t>(MsgType::Hello)) ||
         (type >= static_cast<std::uint8_t>(MsgType::Welcome) &&
          type <= static_cast<std::uint8_t>(MsgType::LeftRoom));
}

const char* ToString(CloseReason reason) {
  switch (reason) {
    case CloseReason::None:
      break;
    case CloseReason::BadInput:
      return "bad input";
    case CloseReason::Timeout:
      return "timed out";
    case CloseReason::NoRoom:
      return "in no room for too long";
    case CloseReason::Flooding:
      return "over the request limits";
    case CloseReason::NotReading:
      return "not reading its messages";
    case CloseReason::ServerFull:
      return "server full";
    case CloseReason::AddressFull:
      return "too many connections from this address";
    case CloseReason::ProtocolMismatch:
      return "speaks another protocol version";
  }
  return "no reason given";
}

// A name's code is its position plus one, so {"Fire", "Jump"} gives 1 and 2, and 0 stays free to
// say that the text follows. Both ends need the same list in the same order, since a code says
// nothing else about the name. The new map is complete before anything is stored, so a failure
// leaves the old names in place.
engine::Status CallNames::Set(std::vector<std::string> names) {
  if (names.size() > kMaxNames)
    return engine::Status::Fail(kBadSettings, "more than " + std::to_string(kMaxNames) + " call names");
  std::unordered_map<std::string, std::uint32_t> codes;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) return engine::Status::Fail(kBadSettings, "an empty call name");
    if (!codes.emplace(names[i], static_cast<std::uint32_t>(i + 1)).second)
      return engine::Status::Fail(kBadSettings, "the call name \"" + names[i] + "\" twice");
  }
  names_ = std::move(names);
  codes_ = std::move(codes);
  return engine::Status::Ok();
}

std::uint32_t CallNames::CodeOf(const std::string& name) const {
  auto it = codes_.find(name);
  return it == codes_.end() ? 0 : it->second;
}

// The pointer leads into the table, so it must not be kept across a later Set. Code 0 and codes
// past the end give nullptr.
const std::string* CallNames::NameOf(std::uint32_t code) const {
  return code >= 1 && code <= names_.size() ? &names_[code - 1] : nullptr;
}

namespace {
CallNames& DefaultTable() {
  static CallNames table;
  return table;
}
}  // namespace

bool SetDefaultCallNames(std::vector<std::string> names) {
  return DefaultTable().Set(std::move(names)).ok();
}

const CallNames& DefaultCallNames() {
  return DefaultTable();
}

namespace {
Table ReadTable(WireReader& r, const DecodeLimits& limits, std::uint32_t depth);
}  // namespace

// Writes a type byte and then the payload, which ReadValue must take apart in the same order and
// widths. The GetIf results are used unchecked because type() has already picked the case. The
// decode limits play no part here, so a value can be written that a reader refuses.
void WriteValue(WireWriter& w, const Value& value) {
  w.U8(static_cast<std::uint8_t>(value.type()));
  switch (value.type()) {
    case ValueType::Null:
      break;
    case ValueType::Bool:
      w.U8(*value.GetIf<bool>() ? 1 : 0);
      break;
    case ValueType::Byte:
      w.U8(*value.GetIf<std::uint8_t>());
      break;
    case ValueType::Int16:
      w.I16(*value.GetIf<std::int16_t>());
      break;
    case ValueType::Int32:
      w.VarI(*value.GetIf<std::int32_t>());
      break;
    case ValueType::Float:
      w.F32(*value.GetIf<float>());
      break;
    case ValueType::Text:
      w.Text(*value.GetIf<std::string>());
      break;
    case ValueType::Vector3: {
      auto& v = *value.GetIf<engine::Vector3>();
      w.F32(v.x), w.F32(v.y), w.F32(v.z);
      break;
    }
    case ValueType::Quaternion: {
      auto& q = *value.GetIf<engine::Quaternion>();
      w.F32(q.x), w.F32(q.y), w.F32(q.z), w.F32(q.w);
      break;
    }
    case ValueType::Int16Array: {
      auto& a = *value.GetIf<std::vector<std::int16_t>>();
      w.VarU(static_cast<std::uint32_t>(a.size()));
      for (auto x : a) w.I16(x);
      break;
    }
    case ValueType::Int32Array: {
      auto& a = *value.GetIf<std::vector<std::int32_t>>();
      w.VarU(static_cast<std::uint32_t>(a.size()));
      for (auto x : a) w.VarI(x);
      break;
    }
    case ValueType::Vector3Array: {
      auto& a = *value.GetIf<std::vector<engine::Vector3>>();
      w.VarU(static_cast<std::uint32_t>(a.size()));
      for (auto& v : a) w.F32(v.x), w.F32(v.y), w.F32(v.z);
      break;
    }
    case ValueType::Table: {
      auto& t = *value.GetIf<Table>();
      w.VarU(static_cast<std::uint32_t>(t.size()));
      for (auto& [key, item] : t) {
        w.Text(key);
        WriteValue(w, item);
      }
      break;
    }
  }
}

namespace {

// Depth starts at 1 for a table that is itself a property set or an argument. With a maxDepth of
// 4, nested tables are read down to the fourth level and a fifth fails, which also bounds the
// recursion between this and ReadValue.
Table ReadTable(WireReader& r, const DecodeLimits& limits, std::uint32_t depth) {
  Table t;
  if (depth > limits.maxDepth) {
    r.Fail();
    return t;
  }
  std::uint32_t n = r.Count(limits.maxTableEntries, 2);
  for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
    std::string key = r.Text(limits.maxTextBytes);
    Value v = ReadValue(r, limits, depth + 1);
    // After a failure the key and value are not what was sent, so they must not reach the table.
    if (!r.ok()) break;
    // A repeated key would make re-encoding differ from the input; refuse it.
    if (t.Contains(key)) {
      r.Fail();
      break;
    }
    t.Set(key, std::move(v));
  }
  return t;
}

}  // namespace

// A failed read also returns a value, and an empty one looks just like a null that was sent, so
// only r.ok() tells them apart. An unknown tag matches no case and ends at the Fail below the
// switch.
Value ReadValue(WireReader& r, const DecodeLimits& limits, std::uint32_t depth) {
  std::uint8_t tag = r.U8();
  if (!r.ok()) return {};
  switch (static_cast<ValueType>(tag)) {
    case ValueType::Null:
      return {};
    case ValueType::Bool: {
      std::uint8_t b = r.U8();
      if (b > 1) r.Fail();
      return Value(b == 1);
    }
    case ValueType::Byte:
      return Value(r.U8());
    case ValueType::Int16:
      return Value(r.I16());
    case ValueType::Int32:
      return Value(r.VarI());
    case ValueType::Float:
      return Value(r.F32());
    case ValueType::Text:
      return Value(r.Text(limits.maxTextBytes));
    case ValueType::Vector3: {
      engine::Vector3 v;
      // The comma operator reads x, y and z strictly in that order; as arguments of one function
      // call their order would be unspecified.
      v.x = r.F32(), v.y = r.F32(), v.z = r.F32();
      return Value(v);
    }
    case ValueType::Quaternion: {
      engine::Quaternion q;
      q.x = r.F32(), q.y = r.F32(), q.z = r.F32(), q.w = r.F32();
      return Value(q);
    }
    case ValueType::Int16Array: {
      // The vector gets its full size before an item is read, so the limit has to apply to the
      // count itself. The second argument is the least that one item takes: 2 bytes here, 1 for a
      // VarI, 12 for three floats.
      std::vector<std::int16_t> a(r.Count(limits.maxArrayItems, 2));
      for (auto& x : a) x = r.I16();
      return Value(std::move(a));
    }
    case ValueType::Int32Array: {
      std::vector<std::int32_t> a(r.Count(limits.maxArrayItems, 1));
      for (auto& x : a) x = r.VarI();
      return Value(std::move(a));
    }
    case ValueType::Vector3Array: {
      std::vector<engine::Vector3> a(r.Count(limits.maxArrayItems, 12));
      for (auto& v : a) v.x = r.F32(), v.y = r.F32(), v.z = r.F32();
      return Value(std::move(a));
    }
    case ValueType::Table:
      return Value(ReadTable(r, limits, depth));
  }
  r.Fail();
  return {};
}

namespace {

// Field-by-field codecs with one shape, so each message type's layout is written once (Fields below).
struct Writer {
  WireWriter w;
  const CallNames* callNames;
  void U8(std::uint8_t& v) { w.U8(v); }
  void Int(std::int32_t& v) { w.VarI(v); }
  void U32(std::uint32_t& v) { w.U32(v); }
  void Text(std::string& v) { w.Text(v); }
  void Flags(Message& m) {
    // A room that is open and cleans up but is not visible gives 1 + 4 = 5. Reader refuses values
    // above 7, the sum of all three bits.
    w.U8(static_cast<std::uint8_t>((m.isOpen ? 1 : 0) | (m.isVisible ? 2 : 0) |
                                   (m.cleanupCacheOnLeave ? 4 : 0)));
  }
  void Target(RpcTarget& t) { w.U8(static_cast<std::uint8_t>(t)); }
  // A place in the call names, or 0 and the text.
  void CallName(Message& m) {
    // A code already in the message wins. A message decoded without the list keeps the bare code
    // and an empty name, and this passes the code on unchanged, so relaying needs no list.
    std::uint32_t code = m.nameCode;
    if (code == 0 && callNames != nullptr) code = callNames->CodeOf(m.name);
    w.VarU(code);
    if (code == 0) w.Text(m.name);
  }
  void Props(Table& t) { WriteValue(w, Value(t)); }
  void Args(std::vector<Value>& args) {
    w.VarU(static_cast<std::uint32_t>(args.size()));
    for (auto& v : args) WriteValue(w, v);
  }
  void Names(std::vector<std::string>& names) {
    w.VarU(static_cast<std::uint32_t>(names.size()));
    for (auto& n : names) w.Text(n);
  }
  void Players(std::vector<PlayerInfo>& players) {
    w.VarU(static_cast<std::uint32_t>(players.size()));
    for (auto& p : players) Player(p);
  }
  void Player(PlayerInfo& p) {
    w.VarI(p.actor);
    w.Text(p.nickname);
    Props(p.props);
  }
  void Vec(engine::Vector3& v) { w.F32(v.x), w.F32(v.y), w.F32(v.z); }
  void Quat(engine::Quaternion& q) { w.F32(q.x), w.F32(q.y), w.F32(q.z), w.F32(q.w); }
  // A device's views have neighbouring ids: each state starts with its length times two, plus one where its
  // id is not the one after the previous state's (0 before the first); that step then follows.
  void States(std::vector<ViewState>& states) {
    w.VarU(static_cast<std::uint32_t>(states.size()));
    std::uint32_t previous = 0;
    for (auto& s : states) {
      // For ids 1001, 1002 and 1005 with 10 bytes each, the steps are 1001, 1 and 3: the heads are
      // 21, 20 and 21, and only the first and third are followed by a step. Falling ids work too:
      // 1002 after 1005 wraps to a step that is -3 once cast, and the reader's unsigned addition
      // comes back to 1002.
      const std::uint32_t step = static_cast<std::uint32_t>(s.viewId) - previous;
      previous = static_cast<std::uint32_t>(s.viewId);
      w.VarU(static_cast<std::uint32_t>(s.bytes.size()) * 2 + (step != 1 ? 1 : 0));
      if (step != 1) w.VarI(static_cast<std::int32_t>(step));
      w.Bytes(s.bytes);
    }
  }
};

struct Reader {
  WireReader r;
  const DecodeLimits& limits;
  const CallNames* callNames;
  void U8(std::uint8_t& v) { v = r.U8(); }
  void Int(std::int32_t& v) { v = r.VarI(); }
  void U32(std::uint32_t& v) { v = r.U32(); }
  void Text(std::string& v) { v = r.Text(limits.maxTextBytes); }
  void Flags(Message& m) {
    std::uint8_t f = r.U8();
    if (f > 7) r.Fail();
    m.isOpen = f & 1, m.isVisible = (f & 2) != 0, m.cleanupCacheOnLeave = (f & 4) != 0;
  }
  void Target(RpcTarget& t) {
    std::uint8_t v = r.U8();
    if (v >= kRpcTargetCount) r.Fail();
    t = static_cast<RpcTarget>(v);
  }
  void CallName(Message& m) {
    const std::uint32_t code = r.VarU();
    if (code > CallNames::kMaxNames) r.Fail();
    if (code == 0) {
      m.name = r.Text(limits.maxTextBytes);
    } else if (const std::string* name = callNames != nullptr ? callNames->NameOf(code) : nullptr) {
      m.name = *name;
    } else {
      // A code without a known name is not an error here. The message keeps the code and an empty
      // name, so the caller must be ready for both forms.
      m.nameCode = code;
    }
  }
  void Props(Table& t) {
    // A property set carries the type byte of a table value, because Writer::Props sends it
    // through WriteValue.
    if (r.U8() != static_cast<std::uint8_t>(ValueType::Table)) r.Fail();
    t = ReadTable(r, limits, 1);
  }
  void Args(std::vector<Value>& args) {
    std::uint32_t n = r.Count(limits.maxArguments, 1);
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) args.push_back(ReadValue(r, limits, 1));
  }
  void Names(std::vector<std::string>& names) {
    std::uint32_t n = r.Count(limits.maxTableEntries, 1);
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) names.push_back(r.Text(limits.maxTextBytes));
  }
  void Players(std::vector<PlayerInfo>& players) {
    std::uint32_t n = r.Count(limits.maxPlayers, 3);
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) Player(players.emplace_back());
  }
  void Player(PlayerInfo& p) {
    p.actor = r.VarI();
    p.nickname = r.Text(limits.maxTextBytes);
    Props(p.props);
  }
  void Vec(engine::Vector3& v) { v.x = r.F32(), v.y = r.F32(), v.z = r.F32(); }
  void Quat(engine::Quaternion& q) { q.x = r.F32(), q.y = r.F32(), q.z = r.F32(), q.w = r.F32(); }
  void States(std::vector<ViewState>& states) {
    std::uint32_t n = r.Count(limits.maxStatesPerMessage, 1);
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < n && r.ok(); ++i) {
      ViewState& s = states.emplace_back();
      const std::uint32_t head = r.VarU();
      const std::uint32_t step = (head & 1) != 0 ? static_cast<std::uint32_t>(r.VarI()) : 1;
      previous += step;
      s.viewId = static_cast<std::int32_t>(previous);
      const std::uint32_t length = head / 2;
      // The length comes from the packet, so it is held against both the limit and the bytes left
      // before Raw takes that many.
      if (length > limits.maxStateBytes || length > r.remaining()) r.Fail();
      if (!r.ok()) break;
      s.bytes = r.Raw(length);
    }
  }
};

// The order of calls in a case is the layout on the wire, so reordering or adding a field changes
// the protocol for both ends. The comma operator keeps the calls in the order written.
template <class IO>
void Fields(Message& m, IO& io) {
  switch (m.type) {
    case MsgType::HelloV1:
      io.Text(m.name), io.Text(m.text);
      break;
    case MsgType::Hello:
      // The version comes first, so PeekHelloVersion can read it without knowing the rest of the
      // layout.
      io.Int(m.code), io.Text(m.name), io.Text(m.text);
      break;
    case MsgType::JoinRandom:
      io.Props(m.props), io.U8(m.maxPlayers), io.Text(m.text);
      break;
    case MsgType::CreateRoom:
      io.Text(m.name), io.Flags(m), io.U8(m.maxPlayers), io.Props(m.props), io.Names(m.names),
          io.Text(m.text);
      break;
    case MsgType::JoinRoom:
      io.Text(m.name), io.Text(m.text);
      break;
    case MsgType::LeaveRoom:
      break;
    case MsgType::SetProperties:
      io.Int(m.actor), io.Props(m.props);
      break;
    case MsgType::SetRoomFlags:
      io.Flags(m);
      break;
    case MsgType::Rpc:
      io.Int(m.viewId), io.Target(m.target);
      // The actor is on the wire for this target only, so the target has to be read before this
      // test.
      if (m.target == RpcTarget::Player) io.Int(m.actor);
      io.CallName(m), io.Args(m.args);
      break;
    case MsgType::RemoveRpcs:
      io.Int(m.viewId);
      break;
    case MsgType::Instantiate:
      io.Int(m.viewId), io.Text(m.name), io.Vec(m.position), io.Quat(m.rotation), io.U8(m.group);
      break;
    case MsgType::Destroy:
      io.Int(m.viewId);
      break;
    case MsgType::DestroyPlayer:
      io.Int(m.actor);
      break;
    case MsgType::LoadScene:
      io.Int(m.code);
      break;
    case MsgType::Stream:
      io.States(m.states);
      break;
    case MsgType::TimeRequest:
      io.U32(m.time);
      break;
    case MsgType::Welcome:
      io.U32(m.time), io.Int(m.code);
      break;
    case MsgType::OpFailed:
      io.Int(m.code), io.Int(m.code2), io.Text(m.text);
      break;
    case MsgType::Joined:
      io.Text(m.name), io.Int(m.actor), io.Int(m.actor2), io.Flags(m), io.U8(m.maxPlayers), io.Int(m.code),
          io.Props(m.props), io.Players(m.players);
      break;
    case MsgType::PlayerJoined:
      // The reader adds the one player it is about to fill. The writer works on a copy and sends
      // an empty player when the list is empty, so the layout holds either way; players after the
      // first are not sent.
      if constexpr (std::is_same_v<IO, Reader>) {
        io.Player(m.players.emplace_back());
      } else {
        PlayerInfo p = m.players.empty() ? PlayerInfo{} : m.players[0];
        io.Player(p);
      }
      break;
    case MsgType::PlayerLeft:
      io.Int(m.actor);
      break;
    case MsgType::MasterChanged:
      io.Int(m.actor);
      break;
    case MsgType::PropertiesChanged:
      io.Int(m.actor), io.Int(m.actor2), io.Props(m.props);
      break;
    case MsgType::RoomFlags:
      io.Flags(m);
      break;
    case MsgType::RpcEvent:
      io.Int(m.actor), io.Int(m.viewId), io.CallName(m), io.Args(m.args), io.U32(m.time);
      break;
    case MsgType::InstantiateEvent:
      io.Int(m.actor), io.Int(m.viewId), io.Text(m.name), io.Vec(m.position), io.Quat(m.rotation),
          io.U8(m.group), io.U32(m.time);
      break;
    case MsgType::DestroyEvent:
      io.Int(m.viewId);
      break;
    case MsgType::DestroyPlayerEvent:
      io.Int(m.actor);
      break;
    case MsgType::SceneEvent:
      io.Int(m.code);
      break;
    case MsgType::StreamEvent:
      io.Int(m.actor), io.States(m.states), io.U32(m.time);
      break;
    case MsgType::TimeReply:
      io.U32(m.time), io.U32(m.time2);
      break;
    case MsgType::LeftRoom:
      break;
  }
}

}  // namespace

void EncodeValue(const Value& value, std::vector<std::uint8_t>& out) {
  WireWriter w(out);
  WriteValue(w, value);
}

void EncodeMessage(const Message& message, std::vector<std::uint8_t>& out, const CallNames* names) {
  Writer io{WireWriter(out), names};
  io.w.U8(static_cast<std::uint8_t>(message.type));
  // The writer only reads the fields; Fields takes them by reference to share one layout with the reader.
  Fields(const_cast<Message&>(message), io);
}

// Measures by encoding in full, so it costs as much as an encode. The call names come from
// EncodeMessage's default argument, so the size can differ from an encoding made with another
// list.
std::size_t EncodedSize(const Message& message) {
  std::vector<std::uint8_t> bytes;
  EncodeMessage(message, bytes);
  return bytes.size();
}

std::size_t EncodedSize(const Table& table) {
  std::vector<std::uint8_t> bytes;
  WireWriter w(bytes);
  WriteValue(w, Value(table));
  return bytes.size();
}

// Messages are appended to `out` as they are decoded and stay there if a later one fails, so a
// caller that gets a failure has to discard them itself.
engine::Status DecodePacket(std::span<const std::uint8_t> packet, const DecodeLimits& limits,
                            std::vector<Message>& out, const CallNames* names) {
  Reader io{WireReader(packet), limits, names};
  if (packet.empty()) return engine::Status::Fail(kMalformed, "empty packet");
  std::uint32_t count = 0;
  while (!io.r.AtEnd()) {
    // Counted before reading: at the default of 512, the 513th message fails the packet before its
    // type byte is looked at.
    if (++count > limits.maxMessagesPerPacket)
      return engine::Status::Fail(kMalformed, "too many messages in one packet");
    std::uint8_t type = io.r.U8();
    if (!IsKnownMessageType(type))
      return engine::Status::Fail(kMalformed, "unknown message type " + std::to_string(type));
    Message m;
    m.type = static_cast<MsgType>(type);
    Fields(m, io);
    // One check after all the fields relies on the reader staying failed once a read has failed.
    if (!io.r.ok())
      return engine::Status::Fail(kMalformed,
                                  "truncated or malformed message of type " + std::to_string(type));
    out.push_back(std::move(m));
  }
  return engine::Status::Ok();
}

// Uses a reader of its own, so the packet can still be decoded in full afterwards. A HelloV1
// carries no version and gives false. `version` is written before the last check, so its value
// counts only when the result is true.
bool PeekHelloVersion(std::span<const std::uint8_t> packet, std::int32_t& version) {
  WireReader r(packet);
  if (r.U8() != static_cast<std::uint8_t>(MsgType::Hello)) return false;
  version = r.VarI();
  return r.ok();
}

}  // namespace net
