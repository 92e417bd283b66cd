#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/net/limits.h"
#include "services/net/message.h"

namespace net {

using PeerId = std::uint32_t;

// A packet the transport must send to each of `peers`: several peers that are sent the same messages share
// one packet. Reliable packets keep their order per peer; unreliable ones may be lost.
struct OutPacket {
  std::vector<PeerId> peers;
  bool reliable = true;
  std::vector<std::uint8_t> bytes;
};

// A connection the server closed, and why (the transport passes the reason on where it can).
struct ClosedPeer {
  PeerId peer = 0;
  CloseReason reason = CloseReason::None;
};

// The room logic of the realtime service, free of sockets and clocks: a transport feeds it connections and
// packets with the time in milliseconds, and sends what TakeOutgoing hands back. Everything one peer is sent
// during one call sequence shares a packet, so one frame's messages share a datagram.
class RoomServer {
 public:
  explicit RoomServer(ServerSettings settings = {}, std::function<void(const std::string&)> log = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // A new connection from address (an opaque key, e.g. the IPv4 address). None: accepted; else refused, close
  // it now with that reason.
  CloseReason OnConnect(PeerId peer, std::uint32_t address, const std::string& addressText,
                        std::int64_t nowMs);
  void OnReceive(PeerId peer, std::span<const std::uint8_t> packet, std::int64_t nowMs);
  // The transport lost the peer (it left, timed out, or was closed); its room carries on as after a leave.
  void OnDisconnect(PeerId peer, std::int64_t nowMs);
  // Drops peers that sent no hello in time, went silent or stayed out of every room too long.
  void Update(std::int64_t nowMs);
  // The transport is done with `bytes` of what TakeOutgoing gave for peer (sent and acknowledged, or
  // dropped): they no longer count as queued for it.
  void OnDelivered(PeerId peer, std::size_t bytes);

  // Moves out the packets to send, at most one reliable and one unreliable per peer unless a reliable packet
  // would exceed the size limit. Each peer's packet counts as queued for it until OnDelivered.
  void TakeOutgoing(std::vector<OutPacket>& out);
  // Moves out the peers the server closed (bad input, limits, timeouts); the transport must disconnect them
  // after sending what TakeOutgoing gave.
  void TakeClosed(std::vector<ClosedPeer>& out);

  const ServerSettings& settings() const { return settings_; }
  std::size_t peerCount() const { return peers_.size(); }
  std::size_t roomCount() const { return rooms_.size(); }
  // What the memory budget counts: every room's buffered calls and properties, and every connection's queue.
  std::size_t budgetedBytes() const { return roomBytes_ + queuedBytes_; }
  std::size_t queuedBytes(PeerId peer) const;
  std::size_t largestRoomBytes() const;
  // The same sums recounted from the rooms and queues themselves, for tests and fuzzers to check the books.
  std::size_t RecountBudgetedBytes() const;
  static std::uint32_t ServerTime(std::int64_t nowMs) { return static_cast<std::uint32_t>(nowMs); }

 private:
  struct Peer;
  struct Room;
  struct Member;
  struct CachedEvent;
  struct Throttle;
  struct Piece;
  enum class Admit { Yes, Drop, Close };

  void Handle(Peer& peer, Message& m, std::int64_t nowMs);
  void HandleHello(Peer& peer, Message& m, std::size_t packetBytes, std::int64_t nowMs);
  // Tells a client of another protocol version why, where the reply fits, and closes it.
  void RefuseVersion(Peer& peer, MsgType hello, std::int32_t version, std::size_t packetBytes);
  void HandleJoinRandom(Peer& peer, const Message& m);
  void HandleCreate(Peer& peer, Message& m);
  void HandleJoinByName(Peer& peer, const Message& m);
  void HandleSetProperties(Peer& peer, Room& room, Message& m);
  void HandleRpc(Peer& peer, Room& room, Message& m, std::int64_t nowMs);
  void HandleInstantiate(Peer& peer, Room& room, Message& m, std::int64_t nowMs);
  void HandleDestroy(Peer& peer, Room& room, const Message& m);
  void HandleDestroyPlayer(Peer& peer, Room& room, const Message& m);

  void TakeNickname(Peer& peer, const Message& m);
  // Who writes the state stream of a view (0: nobody known), and whether peer may manage the view.
  std::int32_t StreamOwner(const Room& room, std::int32_t viewId) const;
  bool MayControl(const Peer& peer, const Room& room, std::int32_t viewId) const;
  // `op` is the request that asked for the join, named in a refusal.
  void Join(Peer& peer, Room& room, MsgType op);
  void Leave(Peer& peer, bool notifyPeer);
  void Close(Peer& peer, CloseReason why, const std::string& reason);
  void Fail(Peer& peer, MsgType op, ErrorCode code, const std::string& text);
  // Counts one request against a per-second limit; tells the sender on its first drop of a second.
  Admit Throttled(Peer& peer, Throttle& throttle, const RateLimit& limit, MsgType op, const char* what);
  // A buffered call or instantiation refused for the budget: the sender is told, and closed when it keeps on.
  void Refuse(Peer& peer, MsgType op, const std::string& text);
  // Whether `bytes` more fit the room's and the server's budgets.
  bool FitsBudget(const Room& room, std::size_t bytes) const;
  // Recounts a room's bytes after a change to its cache, properties or members.
  void Reaccount(Room& room);
  void RemoveRoom(Room& room);
  void ClosePending();
  std::string Who(const Peer& peer) const;

  void Send(PeerId peer, const Message& m, bool reliable = true);
  void SendToRoom(Room& room, const Message& m, PeerId except = 0, bool reliable = true);
  // Encodes a message once into this send's bytes, for every recipient to refer to.
  Piece Encode(const Message& m);
  void Queue(Peer& peer, const Piece& piece, bool reliable);
  // Makes room for `piece` in the peer's unreliable data by dropping older states.
  void DropOldStates(Peer& peer, const Piece& piece);
  void Unqueue(Peer& peer, std::size_t bytes);
  void Cache(Room& room, Message event, std::int32_t owner, bool instantiation);
  Room* RoomOf(const Peer& peer);
  Peer* FindPeer(PeerId id);
  void Log(const std::string& line);

  ServerSettings settings_;
  std::function<void(const std::string&)> log_;
  std::unordered_map<PeerId, std::unique_ptr<Peer>> peers_;
  std::unordered_map<std::uint32_t, std::uint32_t> connectionsPerAddress_;
  // Keyed by creation order, so a random join picks the oldest suitable room.
  std::map<std::uint64_t, std::unique_ptr<Room>> rooms_;
  std::uint64_t nextRoomSeq_ = 1;
  std::vector<std::uint8_t> outBytes_;  // every message queued since the last TakeOutgoing, encoded once
  std::vector<Peer*> outPeers_;         // peers with messages queued, in the order of their first
  std::vector<Message> incoming_;       // a received packet's messages, kept for its capacity
  std::vector<ClosedPeer> closed_;
  std::vector<PeerId> overQueue_;  // closed once the current request is done
  std::size_t roomBytes_ = 0;
  std::size_t queuedBytes_ = 0;
  std::int64_t now_ = 0;
};

}  // namespace net
