/*
 * Keeps the connected peers and their rooms, and turns received packets into changes of room state
 * and messages queued for peers. It opens no sockets: a caller reports connections, packets,
 * deliveries and time, then collects the results with TakeOutgoing and TakeClosed. Messages are
 * encoded into outBytes_, and peers hold pieces pointing into it until TakeOutgoing copies them
 * into packets. Memory is bounded through the running totals roomBytes_ and queuedBytes_, which
 * have to follow changes of rooms and queues. A peer whose queue overflows is only marked;
 * ClosePending closes it later, when no room is being walked.
 */
#include "services/net/room_server.h"

#include <algorithm>
#include <optional>

#include "engine/core/check.h"

namespace net {

// Counts one kind of message from one peer within a second. No time from zero up falls into window
// -1, so the first message opens a fresh count.
struct RoomServer::Throttle {
  std::int64_t window = -1;  // the second it counts in
  std::uint32_t count = 0;
};

// One message queued for a peer: where its bytes are in outBytes_.
struct RoomServer::Piece {
  std::size_t offset = 0;
  std::uint32_t size = 0;
  // What a state stands for: its view, or for a tick of a device's states, the negated actor of that device.
  std::int32_t viewId = 0;
  // Two pieces over the same bytes of outBytes_ are the same message; TakeOutgoing relies on this
  // to find peers that can share packets.
  bool operator==(const Piece& other) const { return offset == other.offset && size == other.size; }
};

// What the server knows of one connection. The record outlives Close: closed stops further input,
// while the queue and the address count stay until OnDisconnect. room and actor are set together
// by Join and cleared together by Leave.
struct RoomServer::Peer {
  PeerId id = 0;
  std::uint32_t address = 0;
  std::string addressText;
  std::int64_t connectedAt = 0;
  std::int64_t lastHeard = 0;
  bool hello = false;
  bool closed = false;
  std::string gameVersion;
  std::string nickname;
  std::uint64_t room = 0;  // 0: not in a room
  std::int32_t actor = 0;
  std::int64_t roomlessSince = 0;  // since the hello or the last leave
  // Separate counters, so a burst of state streams does not use up the allowance for calls or
  // property changes.
  Throttle rpc, properties, streams;
  std::uint32_t refusalsInARow = 0;
  std::size_t queued = 0;  // bytes handed to the transport or waiting for it, not yet delivered
  bool overQueue = false;
  // Waiting for TakeOutgoing; listed in outPeers_ while either is not empty.
  std::vector<Piece> reliableOut, unreliableOut;
  // The sizes in unreliableOut alone, so DropOldStates can bound waiting states apart from
  // reliable messages.
  std::size_t unreliableBytes = 0;
  bool listed = false;
};

// A peer's place in one room. The nickname is a copy taken at the join, so a name the peer sends
// later does not change it here.
struct RoomServer::Member {
  PeerId peer = 0;
  Peer* connection = nullptr;  // a member leaves its room before its connection goes
  std::int32_t actor = 0;
  std::string nickname;
  Table props;
};

struct RoomServer::CachedEvent {
  Message event;           // as sent to clients
  std::int32_t owner = 0;  // the sender of a call, the owner of an instantiation
  bool instantiation = false;
  // Stored when the event is cached, so Reaccount need not measure it again. Code that changes a
  // cached event has to update this too.
  std::size_t bytes = 0;  // encoded
};

// Lives as long as it has members: made for its first one, removed when the last leaves. bytes()
// adds up stored counters and does not look at the contents; roomBytes_ is the sum of these over
// the rooms, so the counters and that total have to change together, as in Reaccount and Cache.
struct RoomServer::Room {
  std::uint64_t seq = 0;
  std::string name;
  std::string gameVersion;
  bool isOpen = true;
  bool isVisible = true;
  bool cleanupCacheOnLeave = true;
  std::uint8_t maxPlayers = 0;
  Table props;
  std::vector<std::string> lobbyKeys;
  std::map<std::int32_t, Member> members;  // actor order
  // Only counted up, so a room never gives a number twice and the view ids of a member who left
  // cannot collide with those of a later one. It starts at 1 because 0 stands for no member, or in
  // a property change for the room.
  std::int32_t nextActor = 1;
  std::int32_t master = 0;
  // Stays -1 until a master loads a scene; joiners get it in the code of their Joined reply.
  std::int32_t scene = -1;
  std::vector<CachedEvent> cache;
  std::map<std::int32_t, std::int32_t> views;  // instantiated view id -> owner actor
  std::size_t cacheBytes = 0;
  std::size_t propertyBytes = 0;  // room and player properties, encoded
  std::size_t otherBytes = 0;     // lobby keys and nicknames
  std::size_t bytes() const { return cacheBytes + propertyBytes + otherBytes; }
};

RoomServer::RoomServer(ServerSettings settings, std::function<void(const std::string&)> log)
    : settings_(std::move(settings)), log_(std::move(log)) {}

RoomServer::~RoomServer() = default;

void RoomServer::Log(const std::string& line) {
  if (log_) log_(line);
}

std::string RoomServer::Who(const Peer& peer) const {
  return "connection " + std::to_string(peer.id);
}

RoomServer::Peer* RoomServer::FindPeer(PeerId id) {
  auto it = peers_.find(id);
  return it == peers_.end() ? nullptr : it->second.get();
}

RoomServer::Room* RoomServer::RoomOf(const Peer& peer) {
  if (peer.room == 0) return nullptr;
  auto it = rooms_.find(peer.room);
  return it == rooms_.end() ? nullptr : it->second.get();
}

std::size_t RoomServer::queuedBytes(PeerId id) const {
  auto it = peers_.find(id);
  return it == peers_.end() ? 0 : it->second->queued;
}

std::size_t RoomServer::largestRoomBytes() const {
  std::size_t largest = 0;
  for (const auto& [seq, room] : rooms_) largest = std::max(largest, room->bytes());
  return largest;
}

// Measures anew what queuedBytes_ and roomBytes_ keep as running totals, so the two can be
// compared. It has to cover the same parts as Room::bytes(): buffer, room and member properties,
// nicknames and lobby keys.
std::size_t RoomServer::RecountBudgetedBytes() const {
  std::size_t total = 0;
  for (const auto& [id, peer] : peers_) total += peer->queued;
  for (const auto& [seq, room] : rooms_) {
    for (const auto& e : room->cache) total += EncodedSize(e.event);
    total += EncodedSize(room->props);
    for (const auto& [actor, member] : room->members)
      total += EncodedSize(member.props) + member.nickname.size();
    for (const auto& key : room->lobbyKeys) total += key.size();
  }
  return total;
}

// Admits a connection or says why not; a result other than None leaves no new peer behind. An id
// already in use is refused without touching the connection that holds it. With a limit of 4 per
// address, the fourth connection gets in and the fifth is refused.
CloseReason RoomServer::OnConnect(PeerId id, std::uint32_t address, const std::string& addressText,
                                  std::int64_t nowMs) {
  now_ = nowMs;
  if (peers_.count(id)) return CloseReason::BadInput;
  if (peers_.size() >= settings_.maxPeers) {
    Log("refused connection from " + addressText + ": server full");
    return CloseReason::ServerFull;
  }
  auto& perAddress = connectionsPerAddress_[address];
  if (perAddress >= settings_.maxConnectionsPerAddress) {
    Log("refused connection from " + addressText + ": too many connections from this address");
    return CloseReason::AddressFull;
  }
  ++perAddress;
  auto peer = std::make_unique<Peer>();
  peer->id = id, peer->address = address, peer->addressText = EscapeForLog(addressText, 64);
  peer->connectedAt = peer->lastHeard = nowMs;
  Log("connection " + std::to_string(id) + " from " + peer->addressText);
  peers_[id] = std::move(peer);
  return CloseReason::None;
}

// The one place where a peer's record is dropped. It is needed for peers the server closed as
// well, or their address count and queued bytes stay taken. Leave runs before the erase because
// the room's Member points at the peer, and outPeers_ is purged for the same reason.
void RoomServer::OnDisconnect(PeerId id, std::int64_t nowMs) {
  now_ = nowMs;
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& peer = *it->second;
  if (!peer.closed) {
    Log("connection " + std::to_string(id) + " closed by the client");
    Leave(peer, false);
  }
  if (--connectionsPerAddress_[peer.address] == 0) connectionsPerAddress_.erase(peer.address);
  queuedBytes_ -= peer.queued;
  if (peer.listed) std::erase(outPeers_, &peer);
  peers_.erase(it);
  ClosePending();
}

void RoomServer::OnDelivered(PeerId id, std::size_t bytes) {
  Peer* peer = FindPeer(id);
  if (!peer) return;  // gone already: its queue went with it
  // The totals are unsigned: taking off more than is queued would wrap them round to huge values,
  // and the peer and the server would look full.
  BRONTEL_CHECK_OR_RETURN(bytes <= peer->queued, ,
                          "a transport reported more bytes delivered than were queued");
  Unqueue(*peer, bytes);
}

void RoomServer::Unqueue(Peer& peer, std::size_t bytes) {
  peer.queued -= bytes;
  queuedBytes_ -= bytes;
}

// Takes the peer out of its room and notes the close for TakeClosed, but leaves the record in
// peers_, so Update can call this while walking that map. Messages already queued still go out
// with the next TakeOutgoing, which is how a refused client can learn why. A second call does
// nothing, so the first reason stands.
void RoomServer::Close(Peer& peer, CloseReason why, const std::string& reason) {
  if (peer.closed) return;
  Log("closing " + Who(peer) + " (" + peer.addressText + "): " + reason);
  Leave(peer, false);
  peer.closed = true;
  closed_.push_back({peer.id, why});
}

void RoomServer::ClosePending() {
  // Closing one peer tells its room, which may push another over its queue: go on until none is left.
  while (!overQueue_.empty()) {
    // Ids are kept rather than pointers, since the peer may have been erased after it was marked;
    // such an entry is skipped.
    PeerId id = overQueue_.back();
    overQueue_.pop_back();
    if (Peer* peer = FindPeer(id))
      Close(*peer, CloseReason::NotReading,
            "not reading its messages (" + std::to_string(peer->queued) + " bytes queued)");
  }
}

// Closes peers that ran out of time. Silence and being in no room are separate clocks: packets
// renew lastHeard but not roomlessSince, so a client that talks without joining is closed too.
// With an idle limit of 5000 ms, a peer last heard at 1000 stays at 6000 and goes at 6001.
void RoomServer::Update(std::int64_t nowMs) {
  now_ = nowMs;
  for (auto& [id, peer] : peers_) {
    if (peer->closed) continue;
    if (!peer->hello && nowMs - peer->connectedAt > settings_.helloTimeoutMs)
      Close(*peer, CloseReason::Timeout, "no hello in time");
    else if (nowMs - peer->lastHeard > settings_.idleTimeoutMs)
      Close(*peer, CloseReason::Timeout, "timed out");
    else if (peer->hello && peer->room == 0 && nowMs - peer->roomlessSince > settings_.roomlessTimeoutMs)
      Close(*peer, CloseReason::NoRoom,
            "in no room for " + std::to_string(settings_.roomlessTimeoutMs) + " ms");
  }
  ClosePending();
}

// Size is tested before decoding, so an oversized packet costs no parsing. The first message must
// be a hello; those after it in the same packet already go to Handle. Work stops once a message
// closes the peer: nothing behind it takes effect, while what came before stays applied.
void RoomServer::OnReceive(PeerId id, std::span<const std::uint8_t> packet, std::int64_t nowMs) {
  now_ = nowMs;
  Peer* peer = FindPeer(id);
  if (!peer || peer->closed) return;
  peer->lastHeard = nowMs;
  if (packet.size() > settings_.maxPacketBytes) {
    Close(*peer, CloseReason::BadInput, "oversized packet of " + std::to_string(packet.size()) + " bytes");
    return;
  }
  incoming_.clear();
  // A bad packet is refused whole: nothing of it is applied.
  if (engine::Status decoded = DecodePacket(packet, settings_.decode, incoming_); !decoded) {
    // A hello of a later version may lay out the rest otherwise; its version still reads.
    if (std::int32_t version = 0;
        !peer->hello && PeekHelloVersion(packet, version) && version != kProtocolVersion)
      return RefuseVersion(*peer, MsgType::Hello, version, packet.size());
    Close(*peer, CloseReason::BadInput, decoded.message());
    return;
  }
  for (auto& m : incoming_) {
    if (!peer->hello) {
      if (m.type != MsgType::Hello && m.type != MsgType::HelloV1) {
        Close(*peer, CloseReason::BadInput, "message before hello");
        break;
      }
      HandleHello(*peer, m, packet.size(), nowMs);
    } else {
      Handle(*peer, m, nowMs);
    }
    if (peer->closed) break;
  }
  ClosePending();
}

// Serves both a hello that failed to decode and one that decoded with another version. The close
// does not remove the queued refusal, so it still goes out.
void RoomServer::RefuseVersion(Peer& peer, MsgType hello, std::int32_t version, std::size_t packetBytes) {
  // Told why where the reply is no larger than the hello (see HandleHello), then closed.
  Message refusal;
  refusal.type = MsgType::OpFailed;
  refusal.code = static_cast<std::int32_t>(hello);
  refusal.code2 = static_cast<std::int32_t>(ErrorCode::ProtocolMismatch);
  refusal.text = "protocol " + std::to_string(kProtocolVersion);
  if (EncodedSize(refusal) <= packetBytes) Send(peer.id, refusal);
  Close(peer, CloseReason::ProtocolMismatch,
        "hello of protocol version " + std::to_string(version) + " refused (this server speaks " +
            std::to_string(kProtocolVersion) + ")");
}

void RoomServer::HandleHello(Peer& peer, Message& m, std::size_t packetBytes, std::int64_t nowMs) {
  const std::int32_t version = m.type == MsgType::HelloV1 ? 1 : m.code;
  if (version != kProtocolVersion) return RefuseVersion(peer, m.type, version, packetBytes);
  if (m.name.empty()) {
    Close(peer, CloseReason::BadInput, "hello without a game version");
    return;
  }
  Message welcome;
  welcome.type = MsgType::Welcome;
  welcome.time = ServerTime(nowMs);
  welcome.code = kProtocolVersion;
  // Never answer an unverified peer with more than it sent, so a forged source address gains no
  // amplification.
  if (EncodedSize(welcome) > packetBytes) {
    Close(peer, CloseReason::BadInput, "hello too short");
    return;
  }
  peer.hello = true;
  peer.roomlessSince = nowMs;
  peer.gameVersion = m.name;
  peer.nickname = m.text;
  Log("hello from " + Who(peer) + ": \"" + EscapeForLog(peer.nickname) + "\", version \"" +
      EscapeForLog(peer.gameVersion) + "\"");
  Send(peer.id, welcome);
}

void RoomServer::Fail(Peer& peer, MsgType op, ErrorCode code, const std::string& text) {
  Message m;
  m.type = MsgType::OpFailed;
  m.code = static_cast<std::int32_t>(op);
  m.code2 = static_cast<std::int32_t>(code);
  m.text = text;
  Send(peer.id, m);
}

// Counts the message, then decides. With perSecond 10 and disconnectPerSecond 50, messages 1 to 10
// of a second pass, the 11th is dropped with one log line and one error reply, 12 to 50 are
// dropped silently and the 51st closes the peer. Windows are whole seconds of now_, so 10 messages
// at 999 ms and 10 more at 1000 ms all pass.
RoomServer::Admit RoomServer::Throttled(Peer& peer, Throttle& throttle, const RateLimit& limit, MsgType op,
                                        const char* what) {
  std::int64_t window = now_ / 1000;
  if (window != throttle.window) throttle.window = window, throttle.count = 0;
  ++throttle.count;
  if (throttle.count > limit.disconnectPerSecond) {
    Close(peer, CloseReason::Flooding, std::string("far over the ") + what + " rate");
    return Admit::Close;
  }
  if (throttle.count <= limit.perSecond) return Admit::Yes;
  if (throttle.count == limit.perSecond + 1) {
    Log(Who(peer) + ": " + what + " throttled");
    Fail(peer, op, ErrorCode::RateLimited, std::string("Too many ") + what + "s; dropped for this second");
  }
  return Admit::Drop;
}

// Answers a request that the room's buffer cannot take. Only an accepted buffered call or
// instantiation resets the count; unbuffered calls in between do not. With a limit of 3, the
// fourth refusal in a row closes the peer.
void RoomServer::Refuse(Peer& peer, MsgType op, const std::string& text) {
  if (++peer.refusalsInARow > settings_.maxRefusalsInARow) {
    Close(peer, CloseReason::Flooding, "kept sending past the room's budget");
    return;
  }
  if (peer.refusalsInARow == 1) Log(Who(peer) + ": " + text);
  Fail(peer, op, ErrorCode::TooLarge, text);
}

void RoomServer::Handle(Peer& peer, Message& m, std::int64_t nowMs) {
  // Looked up for each message, because an earlier one in the same packet may have joined or left
  // a room.
  Room* room = RoomOf(peer);
  auto needRoom = [&]() {
    if (!room) Log(Who(peer) + ": request outside a room ignored");
    return room != nullptr;
  };
  switch (m.type) {
    case MsgType::Hello:
    case MsgType::HelloV1:
      Close(peer, CloseReason::BadInput, "second hello");
      return;
    case MsgType::JoinRandom:
      TakeNickname(peer, m);
      HandleJoinRandom(peer, m);
      return;
    case MsgType::CreateRoom:
      TakeNickname(peer, m);
      HandleCreate(peer, m);
      return;
    case MsgType::JoinRoom:
      TakeNickname(peer, m);
      HandleJoinByName(peer, m);
      return;
    case MsgType::LeaveRoom:
      Leave(peer, true);
      return;
    case MsgType::TimeRequest: {
      Message reply;
      reply.type = MsgType::TimeReply;
      // The client's own stamp goes back unchanged beside the server's time, so it can work out
      // the round trip without remembering the request.
      reply.time = m.time;
      reply.time2 = ServerTime(nowMs);
      Send(peer.id, reply);
      return;
    }
    case MsgType::SetProperties:
      if (needRoom() &&
          Throttled(peer, peer.properties, settings_.properties, m.type, "property change") == Admit::Yes)
        HandleSetProperties(peer, *room, m);
      return;
    case MsgType::SetRoomFlags:
      if (needRoom() &&
          Throttled(peer, peer.properties, settings_.properties, m.type, "property change") == Admit::Yes) {
        room->isOpen = m.isOpen, room->isVisible = m.isVisible;
        Message event;
        event.type = MsgType::RoomFlags;
        event.isOpen = m.isOpen, event.isVisible = m.isVisible;
        SendToRoom(*room, event);
      }
      return;
    case MsgType::Rpc:
      if (needRoom()) HandleRpc(peer, *room, m, nowMs);
      return;
    case MsgType::RemoveRpcs:
      if (!needRoom()) return;
      if (!MayControl(peer, *room, m.viewId)) {
        Log(Who(peer) + ": removal of the calls of view " + std::to_string(m.viewId) +
            " by a client that neither owns it nor is the master ignored");
        return;
      }
      // Only calls go. The instantiation stays, or later joiners would get no object for the view.
      std::erase_if(room->cache,
                    [&](const CachedEvent& e) { return !e.instantiation && e.event.viewId == m.viewId; });
      Reaccount(*room);
      return;
    case MsgType::Instantiate:
      if (needRoom()) HandleInstantiate(peer, *room, m, nowMs);
      return;
    case MsgType::Destroy:
      if (needRoom()) HandleDestroy(peer, *room, m);
      return;
    case MsgType::DestroyPlayer:
      if (needRoom()) HandleDestroyPlayer(peer, *room, m);
      return;
    case MsgType::LoadScene:
      if (!needRoom()) return;
      if (peer.actor != room->master) {
        Log(Who(peer) + ": scene load from a client that is not the master ignored");
        return;
      }
      // Kept so that members joining later learn the scene too. The event below skips the master
      // who asked.
      room->scene = m.code;
      {
        Message event;
        event.type = MsgType::SceneEvent;
        event.code = m.code;
        SendToRoom(*room, event, peer.id);
      }
      return;
    case MsgType::Stream:
      // Only the device in charge of a view writes its state; anything else would let one client move
      // another's tank.
      if (needRoom() &&
          Throttled(peer, peer.streams, settings_.streams, m.type, "state stream") == Admit::Yes) {
        std::erase_if(m.states,
                      [&](const ViewState& s) { return StreamOwner(*room, s.viewId) != peer.actor; });
        if (m.states.empty()) return;
        Message event;
        event.type = MsgType::StreamEvent;
        event.actor = peer.actor;
        event.states = std::move(m.states);
        event.time = ServerTime(nowMs);
        // Sent unreliably, so DropOldStates may discard it in favour of newer states when the peer
        // is slow.
        SendToRoom(*room, event, peer.id, false);
      }
      return;
    default:
      Close(peer, CloseReason::BadInput,
            "server-to-client message type " + std::to_string(int(m.type)) + " from a client");
      return;
  }
}

void RoomServer::TakeNickname(Peer& peer, const Message& m) {
  if (!m.text.empty()) peer.nickname = m.text;
}

std::int32_t RoomServer::StreamOwner(const Room& room, std::int32_t viewId) const {
  // Scene views are run by the master client; instantiated ids are actor x 1000 + n and never change hands.
  if (viewId > 0 && viewId < 1000) return room.master;
  // 3002 gives actor 3. Ids of zero or below give zero or a negative number, which matches no
  // actor.
  return viewId / 1000;
}

bool RoomServer::MayControl(const Peer& peer, const Room& room, std::int32_t viewId) const {
  return peer.actor == room.master || StreamOwner(room, viewId) == peer.actor;
}

// Takes the first room that passes the filters; if Join then refuses, no other is tried. A
// requested key that the room does not list rules it out even when the value would fit. A
// maxPlayers of 0 accepts rooms of any size, 4 only those made for exactly 4.
void RoomServer::HandleJoinRandom(Peer& peer, const Message& m) {
  if (peer.room) return Fail(peer, MsgType::JoinRandom, ErrorCode::NotReady, "Already in a room");
  for (auto& [seq, room] : rooms_) {
    if (room->gameVersion != peer.gameVersion || !room->isOpen || !room->isVisible) continue;
    if (room->members.size() >= room->maxPlayers) continue;
    if (m.maxPlayers != 0 && room->maxPlayers != m.maxPlayers) continue;
    bool match = true;
    for (auto& [key, value] : m.props) {
      // Only the properties the room lists in the lobby can be matched on.
      const Value* have =
          std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), key) != room->lobbyKeys.end()
              ? room->props.Find(key)
              : nullptr;
      if (!have || !(*have == value)) match = false;
    }
    if (!match) continue;
    Join(peer, *room, MsgType::JoinRandom);
    return;
  }
  Fail(peer, MsgType::JoinRandom, ErrorCode::NoMatchFound, "No match found");
}

// The limits are checked before a room is made or anything is moved out of m. Names have to be
// unique only within a game version, so two versions can each have a room of the same name.
void RoomServer::HandleCreate(Peer& peer, Message& m) {
  if (peer.room) return Fail(peer, MsgType::CreateRoom, ErrorCode::NotReady, "Already in a room");
  if (rooms_.size() >= settings_.maxRooms)
    return Fail(peer, MsgType::CreateRoom, ErrorCode::ServerFull, "Server full");
  // A new room must be able to grow to its whole budget.
  if (budgetedBytes() + settings_.maxRoomBytes > settings_.maxServerBytes) {
    Log(Who(peer) + ": room refused, the server's memory budget is used up");
    return Fail(peer, MsgType::CreateRoom, ErrorCode::ServerFull, "Server busy");
  }
  if (EncodedSize(m.props) > settings_.maxPropertyBytes)
    return Fail(peer, MsgType::CreateRoom, ErrorCode::TooLarge, "Room properties over the size limit");
  std::string name = m.name;
  if (name.empty()) {
    // Names the server makes cannot clash: the sequence is unique for the server's life.
    name = "room-" + std::to_string(nextRoomSeq_);
  }
  for (auto& [seq, room] : rooms_) {
    if (room->gameVersion == peer.gameVersion && room->name == name)
      return Fail(peer, MsgType::CreateRoom, ErrorCode::RoomExists, "A room with this name exists");
  }
  auto room = std::make_unique<Room>();
  room->seq = nextRoomSeq_++;
  room->name = name;
  room->gameVersion = peer.gameVersion;
  room->isOpen = m.isOpen, room->isVisible = m.isVisible, room->cleanupCacheOnLeave = m.cleanupCacheOnLeave;
  // 0 asks for the server's maximum, and larger requests are cut to it: with a maximum of 8, both
  // 0 and 12 give 8, while 4 stays 4.
  std::uint32_t maxPlayers = m.maxPlayers == 0 ? settings_.maxPlayersPerRoom : m.maxPlayers;
  room->maxPlayers = static_cast<std::uint8_t>(std::min(maxPlayers, settings_.maxPlayersPerRoom));
  room->props = std::move(m.props);
  room->lobbyKeys = std::move(m.names);
  Room& ref = *room;
  rooms_[room->seq] = std::move(room);
  // The new room's counters are still zero, so this adds its properties and lobby keys to
  // roomBytes_ for the first time.
  Reaccount(ref);
  Log("room \"" + EscapeForLog(ref.name) + "\" created (version \"" + EscapeForLog(ref.gameVersion) + "\", " +
      std::to_string(ref.maxPlayers) + " players) by " + Who(peer));
  Join(peer, ref, MsgType::CreateRoom);
}

// Unlike random matching, this ignores isVisible, so a hidden room can be joined by name. A room
// of another game version counts as not found.
void RoomServer::HandleJoinByName(Peer& peer, const Message& m) {
  if (peer.room) return Fail(peer, MsgType::JoinRoom, ErrorCode::NotReady, "Already in a room");
  for (auto& [seq, room] : rooms_) {
    if (room->gameVersion != peer.gameVersion || room->name != m.name) continue;
    if (!room->isOpen) return Fail(peer, MsgType::JoinRoom, ErrorCode::RoomClosed, "Room closed");
    if (room->members.size() >= room->maxPlayers)
      return Fail(peer, MsgType::JoinRoom, ErrorCode::RoomFull, "Room full");
    Join(peer, *room, MsgType::JoinRoom);
    return;
  }
  Fail(peer, MsgType::JoinRoom, ErrorCode::RoomNotFound, "Room not found");
}

// Builds the reply for the room as it will be, checks it, and only then changes anything, so a
// refused join leaves an existing room as it was. The actor number is read here but taken from
// nextActor only after the checks. A room just created for the peer is removed on refusal, since
// it would be left without members.
void RoomServer::Join(Peer& peer, Room& room, MsgType op) {
  const bool created = op == MsgType::CreateRoom;
  Message joined;
  joined.type = MsgType::Joined;
  joined.name = room.name;
  joined.actor = room.nextActor;
  joined.actor2 = room.master == 0 ? joined.actor : room.master;
  joined.isOpen = room.isOpen, joined.isVisible = room.isVisible,
  joined.cleanupCacheOnLeave = room.cleanupCacheOnLeave;
  joined.maxPlayers = room.maxPlayers;
  joined.code = room.scene;
  joined.code2 = created ? 1 : 0;
  joined.props = room.props;
  for (auto& [actor, other] : room.members) joined.players.push_back({actor, other.nickname, other.props});
  joined.players.push_back({joined.actor, peer.nickname, {}});

  // The property cap keeps the reply within a packet; should it not, the joiner is told rather than sent a
  // reply it would refuse.
  const std::size_t replyBytes = EncodedSize(joined);
  if (replyBytes > settings_.maxPacketBytes) {
    Log(Who(peer) + ": join reply of " + std::to_string(replyBytes) + " bytes over the packet limit");
    if (created) RemoveRoom(room);
    return Fail(peer, op, ErrorCode::TooLarge, "Room too large to join");
  }
  // The replay of the room's buffer is queued for the joiner at once: it must fit the server's budget.
  if (!created && budgetedBytes() + replyBytes + room.cacheBytes > settings_.maxServerBytes) {
    Log(Who(peer) + ": join refused, the server's memory budget is used up");
    return Fail(peer, op, ErrorCode::ServerFull, "Server busy");
  }

  Member member;
  member.peer = peer.id;
  member.connection = &peer;
  member.actor = room.nextActor++;
  member.nickname = peer.nickname;
  peer.room = room.seq;
  peer.actor = member.actor;
  if (room.master == 0) room.master = member.actor;

  Message entered;
  entered.type = MsgType::PlayerJoined;
  entered.players.push_back({member.actor, member.nickname, {}});
  // The joiner is not in members yet, so only the others get this; the joiner finds itself listed
  // in its Joined reply.
  SendToRoom(room, entered);
  room.members[member.actor] = std::move(member);
  Reaccount(room);

  // Queued ahead of the buffer, so the client has its room and actor number before the replayed
  // events.
  Send(peer.id, joined);
  // Late joiners get the cached instantiations and buffered calls in the order they happened.
  for (auto& cached : room.cache) Send(peer.id, cached.event);
  Log(Who(peer) + " joined room \"" + EscapeForLog(room.name) + "\" as actor " + std::to_string(peer.actor));
}

// The stored counters are taken off the total before the erase destroys them. The reference is
// dead afterwards, so callers must not touch the room again.
void RoomServer::RemoveRoom(Room& room) {
  Log("room \"" + EscapeForLog(room.name) + "\" removed");
  roomBytes_ -= room.bytes();
  rooms_.erase(room.seq);
}

// A peer in no room is answered only when it asked to leave. The member is erased first, so none
// of the room events below go to the leaver, and an empty room is removed before a new master is
// picked, which needs at least one member.
void RoomServer::Leave(Peer& peer, bool notifyPeer) {
  Room* room = RoomOf(peer);
  if (!room) {
    if (notifyPeer) Fail(peer, MsgType::LeaveRoom, ErrorCode::NotReady, "Not in a room");
    return;
  }
  std::int32_t actor = peer.actor;
  room->members.erase(actor);
  peer.room = 0;
  peer.actor = 0;
  peer.roomlessSince = now_;
  if (notifyPeer) {
    Message left;
    left.type = MsgType::LeftRoom;
    Send(peer.id, left);
  }
  Log("actor " + std::to_string(actor) + " left room \"" + EscapeForLog(room->name) + "\"");
  if (room->members.empty()) {
    RemoveRoom(*room);
    return;
  }
  if (room->cleanupCacheOnLeave) {
    // Buffer entries and view ids go together, so later joiners are not sent the objects of a
    // member who has gone.
    std::erase_if(room->cache, [&](const CachedEvent& e) { return e.owner == actor; });
    std::erase_if(room->views, [&](const auto& v) { return v.second == actor; });
  }
  Reaccount(*room);
  if (room->cleanupCacheOnLeave) {
    Message destroy;
    destroy.type = MsgType::DestroyPlayerEvent;
    destroy.actor = actor;
    SendToRoom(*room, destroy);
  }
  // The new master is announced before the leave, so its leave handling already runs as master.
  if (room->master == actor) {
    // The map is sorted by actor number, so the member who joined earliest takes over: of 1, 2 and
    // 3, when 1 leaves, 2 becomes master.
    room->master = room->members.begin()->first;
    Message master;
    master.type = MsgType::MasterChanged;
    master.actor = room->master;
    SendToRoom(*room, master);
  }
  Message leftEvent;
  leftEvent.type = MsgType::PlayerLeft;
  leftEvent.actor = actor;
  SendToRoom(*room, leftEvent);
}

// Takes the old stored sum off roomBytes_, counts anew and adds the new sum. It can therefore run
// after the contents have changed, as long as nobody touched the counters alone. A room that
// counted 500 bytes and now holds 420 lowers the total by 80.
void RoomServer::Reaccount(Room& room) {
  roomBytes_ -= room.bytes();
  room.cacheBytes = 0;
  for (const auto& e : room.cache) room.cacheBytes += e.bytes;
  room.propertyBytes = EncodedSize(room.props);
  room.otherBytes = 0;
  for (const auto& [actor, member] : room.members) {
    room.propertyBytes += EncodedSize(member.props);
    room.otherBytes += member.nickname.size();
  }
  for (const auto& key : room.lobbyKeys) room.otherBytes += key.size();
  roomBytes_ += room.bytes();
}

// Both limits must hold, and reaching one exactly is allowed: with 900 of 1000 room bytes used,
// 100 more fit and 101 do not.
bool RoomServer::FitsBudget(const Room& room, std::size_t bytes) const {
  return room.bytes() + bytes <= settings_.maxRoomBytes &&
         budgetedBytes() + bytes <= settings_.maxServerBytes;
}

// Actor 0 means the room's table, another number that member's. The change is merged into a copy,
// so a refusal leaves the table untouched. Size limits are tested only when the table grows, so a
// room at its limit can still shrink or swap values. With 900 property bytes in the room, a table
// growing from 100 to 160 is tested as 960.
void RoomServer::HandleSetProperties(Peer& peer, Room& room, Message& m) {
  Table* target = &room.props;
  if (m.actor != 0) {
    auto it = room.members.find(m.actor);
    if (it == room.members.end()) {
      Log(Who(peer) + ": properties of unknown actor " + std::to_string(m.actor) + " ignored");
      return;
    }
    target = &it->second.props;
  }
  Table merged = *target;
  merged.Merge(m.props);
  // Refused whole and the writer told: a change kept here but cut from the join reply would split the room.
  if (merged.size() > settings_.decode.maxTableEntries) {
    Log(Who(peer) + ": property change over the table limit refused");
    return Fail(peer, MsgType::SetProperties, ErrorCode::TooLarge, "Too many properties");
  }
  const std::size_t before = EncodedSize(*target);
  const std::size_t after = EncodedSize(merged);
  if (after > before && (room.propertyBytes - before + after > settings_.maxPropertyBytes ||
                         !FitsBudget(room, after - before))) {
    Log(Who(peer) + ": property change to " + std::to_string(room.propertyBytes - before + after) +
        " bytes refused");
    return Fail(peer, MsgType::SetProperties, ErrorCode::TooLarge, "Properties over the room's size limit");
  }
  *target = std::move(merged);
  Reaccount(room);
  Message event;
  event.type = MsgType::PropertiesChanged;
  event.actor = m.actor;
  event.actor2 = peer.actor;
  // The change set is relayed, not the merged table, and the writer receives it like the others.
  event.props = std::move(m.props);
  SendToRoom(room, event);
}

// Adds the event to both totals directly, as Reaccount would walk the whole room for each buffered
// call. Nothing is refused here, so callers test the count and byte limits first.
void RoomServer::Cache(Room& room, Message event, std::int32_t owner, bool instantiation) {
  const std::size_t bytes = EncodedSize(event);
  room.cache.push_back({std::move(event), owner, instantiation, bytes});
  room.cacheBytes += bytes;
  roomBytes_ += bytes;
}

// Limits for buffered calls are checked before relaying, but the event is stored last, because
// storing moves it away.
void RoomServer::HandleRpc(Peer& peer, Room& room, Message& m, std::int64_t nowMs) {
  if (Throttled(peer, peer.rpc, settings_.rpc, MsgType::Rpc, "remote call") != Admit::Yes) return;
  Message event;
  event.type = MsgType::RpcEvent;
  event.actor = peer.actor;
  event.viewId = m.viewId;
  event.name = std::move(m.name);
  event.nameCode = m.nameCode;
  event.args = std::move(m.args);
  event.time = ServerTime(nowMs);
  if (IsBuffered(m.target)) {
    // A buffered call is relayed only when it can be kept: late joiners must see what the others saw.
    if (room.cache.size() >= settings_.maxBufferedPerRoom)
      return Refuse(peer, MsgType::Rpc, "Room buffer full: call refused");
    if (!FitsBudget(room, EncodedSize(event)))
      return Refuse(peer, MsgType::Rpc, "Room buffer over its byte budget: call refused");
    peer.refusalsInARow = 0;
  }
  switch (m.target) {
    // For these targets the sender is skipped: it runs a call to all by itself at once. The
    // ViaServer targets below include it, so it gets its own call in the server's order.
    case RpcTarget::All:
    case RpcTarget::Others:
    case RpcTarget::AllBuffered:
    case RpcTarget::OthersBuffered:
      SendToRoom(room, event, peer.id);
      break;
    case RpcTarget::AllViaServer:
    case RpcTarget::AllBufferedViaServer:
      SendToRoom(room, event);
      break;
    case RpcTarget::MasterClient:
      // at() relies on the master being a member, which Join and Leave keep true while the room
      // exists.
      Send(room.members.at(room.master).peer, event);
      break;
    case RpcTarget::Player: {
      auto it = room.members.find(m.actor);
      if (it != room.members.end()) Send(it->second.peer, event);
      break;
    }
  }
  if (IsBuffered(m.target)) Cache(room, std::move(event), peer.actor, false);
}

// For actor 3, ids 3001 to 3999 pass, while 3000 and 4001 close the connection. An id still in use
// is only logged and ignored. The id enters views after the budget checks, so a refused
// instantiation leaves it free.
void RoomServer::HandleInstantiate(Peer& peer, Room& room, Message& m, std::int64_t nowMs) {
  // Instantiated ids are actor x 1000 + n: a client may only make ids of its own.
  if (m.viewId / 1000 != peer.actor || m.viewId % 1000 == 0) {
    Close(peer, CloseReason::BadInput,
          "instantiation with view id " + std::to_string(m.viewId) + " not owned by actor " +
              std::to_string(peer.actor));
    return;
  }
  if (room.views.count(m.viewId)) {
    Log(Who(peer) + ": view id " + std::to_string(m.viewId) + " already in use");
    return;
  }
  Message event;
  event.type = MsgType::InstantiateEvent;
  event.actor = peer.actor;
  event.viewId = m.viewId;
  event.name = std::move(m.name);
  event.position = m.position;
  event.rotation = m.rotation;
  event.group = m.group;
  event.time = ServerTime(nowMs);
  if (room.cache.size() >= settings_.maxBufferedPerRoom || !FitsBudget(room, EncodedSize(event)))
    return Refuse(peer, MsgType::Instantiate, "Room buffer over its budget: instantiation refused");
  peer.refusalsInARow = 0;
  room.views[m.viewId] = peer.actor;
  SendToRoom(room, event, peer.id);
  Cache(room, std::move(event), peer.actor, true);
}

// Scene views never enter views, so they cannot be destroyed this way, and a repeated destroy does
// nothing. The instantiation and the calls buffered on the view leave together, or later joiners
// would get calls for an object they never see.
void RoomServer::HandleDestroy(Peer& peer, Room& room, const Message& m) {
  auto it = room.views.find(m.viewId);
  if (it == room.views.end()) return;
  if (it->second != peer.actor && peer.actor != room.master) {
    Log(Who(peer) + ": destroy of another member's view " + std::to_string(m.viewId) + " ignored");
    return;
  }
  room.views.erase(it);
  std::erase_if(room.cache, [&](const CachedEvent& e) { return e.event.viewId == m.viewId; });
  Reaccount(room);
  Message event;
  event.type = MsgType::DestroyEvent;
  event.viewId = m.viewId;
  SendToRoom(room, event, peer.id);
}

// Clears the buffer by view id and not by sender, so calls the member buffered on scene views or
// on others' objects stay. The event is sent even when the member had no objects.
void RoomServer::HandleDestroyPlayer(Peer& peer, Room& room, const Message& m) {
  if (peer.actor != room.master && peer.actor != m.actor) {
    Log(Who(peer) + ": destroy of a member's objects by a client that is not the master ignored");
    return;
  }
  std::vector<std::int32_t> gone;
  for (auto& [view, owner] : room.views)
    if (owner == m.actor) gone.push_back(view);
  for (auto view : gone) room.views.erase(view);
  std::erase_if(room.cache, [&](const CachedEvent& e) {
    return std::find(gone.begin(), gone.end(), e.event.viewId) != gone.end();
  });
  Reaccount(room);
  Message event;
  event.type = MsgType::DestroyPlayerEvent;
  event.actor = m.actor;
  SendToRoom(room, event, peer.id);
}

// Gives an offset and not a pointer, since outBytes_ may move when it grows.
RoomServer::Piece RoomServer::Encode(const Message& m) {
  Piece piece;
  piece.offset = outBytes_.size();
  EncodeMessage(m, outBytes_);
  piece.size = static_cast<std::uint32_t>(outBytes_.size() - piece.offset);
  piece.viewId = m.type == MsgType::StreamEvent ? -m.actor : m.viewId;
  return piece;
}

void RoomServer::Send(PeerId id, const Message& m, bool reliable) {
  Peer* peer = FindPeer(id);
  if (!peer || peer->overQueue) return;
  Queue(*peer, Encode(m), reliable);
}

// Encodes only once a recipient is found. Nobody may be closed inside the loop, since Close erases
// from the members being walked; that is why Queue only marks a peer.
void RoomServer::SendToRoom(Room& room, const Message& m, PeerId except, bool reliable) {
  std::optional<Piece> piece;  // encoded for the first recipient, shared by the rest
  for (auto& [actor, member] : room.members) {
    Peer* peer = member.connection;
    if (member.peer == except || peer->overQueue) continue;
    if (!piece) piece = Encode(m);
    Queue(*peer, *piece, reliable);
  }
}

// With a limit of 1000 and 950 bytes queued, a 60-byte state is dropped silently, while a reliable
// message of that size marks the peer for closing. The bytes of a dropped piece stay in outBytes_,
// as other peers may share them. listed keeps a peer from entering outPeers_ twice.
void RoomServer::Queue(Peer& peer, const Piece& piece, bool reliable) {
  if (!reliable) DropOldStates(peer, piece);
  if (peer.queued + piece.size > settings_.maxQueuedBytesPerConnection) {
    // A lost stream update is made good by the next; a lost reliable message is not, so its peer goes.
    if (reliable) {
      peer.overQueue = true;
      overQueue_.push_back(peer.id);
    }
    return;
  }
  peer.queued += piece.size;
  queuedBytes_ += piece.size;
  if (reliable) {
    peer.reliableOut.push_back(piece);
  } else {
    peer.unreliableOut.push_back(piece);
    peer.unreliableBytes += piece.size;
  }
  if (!peer.listed) {
    peer.listed = true;
    outPeers_.push_back(&peer);
  }
}

// With a limit of 1000, 900 bytes waiting and a new piece of 200, states go until at most 800 are
// left. A piece larger than the limit empties the list and is not stopped here. States already
// taken by TakeOutgoing are out of reach and stay counted in queued.
void RoomServer::DropOldStates(Peer& peer, const Piece& piece) {
  auto& states = peer.unreliableOut;
  while (!states.empty() && peer.unreliableBytes + piece.size > settings_.maxPendingUnreliableBytes) {
    // A newer state of the same view (or tick of the same device) makes an older one worthless; failing that,
    // the oldest goes.
    auto old =
        std::find_if(states.begin(), states.end(), [&](const Piece& p) { return p.viewId == piece.viewId; });
    if (old == states.end()) old = states.begin();
    peer.unreliableBytes -= old->size;
    Unqueue(peer, old->size);
    states.erase(old);
  }
}

// Packs waiting pieces into packets, reliable ones first. Pieces are never split: with a limit of
// 100, pieces of 60, 30 and 20 bytes give packets of 90 and 20, and a single larger piece gets a
// packet to itself. New packets are appended, so out may already hold others.
void RoomServer::TakeOutgoing(std::vector<OutPacket>& out) {
  ClosePending();
  for (const bool reliable : {true, false}) {
    // Peers sent the same messages (a room's event with nothing else queued for its members) share packets.
    struct Group {
      const std::vector<Piece>* pieces;
      std::size_t first, count;  // in out
    };
    std::unordered_map<std::uint64_t, Group> groups;
    for (Peer* peer : outPeers_) {
      const PeerId id = peer->id;
      const std::vector<Piece>& pieces = reliable ? peer->reliableOut : peer->unreliableOut;
      if (pieces.empty()) continue;
      std::uint64_t hash = 14695981039346656037ull;
      for (const Piece& p : pieces) hash = (hash ^ (p.offset * 31 + p.size)) * 1099511628211ull;
      auto [group, added] = groups.try_emplace(hash, Group{&pieces, out.size(), 0});
      // An equal hash is only a hint, so the lists themselves are compared. Where they differ, the
      // peer gets packets of its own and the group stays as it was.
      if (!added && *group->second.pieces == pieces) {
        for (std::size_t i = 0; i < group->second.count; ++i)
          out[group->second.first + i].peers.push_back(id);
        continue;
      }
      const std::size_t first = out.size();
      for (const Piece& p : pieces) {
        if (out.size() == first || out.back().bytes.size() + p.size > settings_.maxPacketBytes)
          out.push_back({{id}, reliable, {}});
        const auto* bytes = outBytes_.data() + p.offset;
        out.back().bytes.insert(out.back().bytes.end(), bytes, bytes + p.size);
      }
      if (added) group->second.count = out.size() - first;
    }
  }
  // Pieces mean nothing once outBytes_ is cleared, so the lists and the buffer are emptied
  // together. queued is not lowered: taken bytes count until OnDelivered reports them, which is
  // how a peer that stops reading is noticed.
  for (Peer* peer : outPeers_) {
    peer->reliableOut.clear();
    peer->unreliableOut.clear();
    peer->unreliableBytes = 0;
    peer->listed = false;
  }
  outPeers_.clear();
  outBytes_.clear();
}

// Empties the list as it hands it over, so a close is reported once. The peer's record stays until
// OnDisconnect.
void RoomServer::TakeClosed(std::vector<ClosedPeer>& out) {
  out.insert(out.end(), closed_.begin(), closed_.end());
  closed_.clear();
}

}  // namespace net
