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

// A packet the transport must send. Reliable packets keep their order per peer; unreliable ones may be lost.
struct OutPacket {
  PeerId peer = 0;
  bool reliable = true;
  std::vector<std::uint8_t> bytes;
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

  // A new connection from address (an opaque key, e.g. the IPv4 address). False: refused, close it now.
  bool OnConnect(PeerId peer, std::uint32_t address, const std::string& addressText, std::int64_t nowMs);
  void OnReceive(PeerId peer, std::span<const std::uint8_t> packet, std::int64_t nowMs);
  // The transport lost the peer (it left, timed out, or was closed); its room carries on as after a leave.
  void OnDisconnect(PeerId peer, std::int64_t nowMs);
  // Drops peers that sent no hello in time or went silent.
  void Update(std::int64_t nowMs);

  // Moves out the packets to send, at most one reliable and one unreliable per peer unless a packet would
  // exceed the size limit.
  void TakeOutgoing(std::vector<OutPacket>& out);
  // Moves out the peers the server closed (bad input, limits, timeouts); the transport must disconnect them
  // after sending what TakeOutgoing gave.
  void TakeClosed(std::vector<PeerId>& out);

  const ServerSettings& settings() const { return settings_; }
  std::size_t peerCount() const { return peers_.size(); }
  std::size_t roomCount() const { return rooms_.size(); }
  static std::uint32_t ServerTime(std::int64_t nowMs) { return static_cast<std::uint32_t>(nowMs); }

 private:
  struct Peer;
  struct Room;
  struct Member;
  struct CachedEvent;

  void Handle(Peer& peer, Message& m, std::int64_t nowMs);
  void HandleHello(Peer& peer, Message& m, std::size_t packetBytes, std::int64_t nowMs);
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
  void Join(Peer& peer, Room& room, bool created);
  void Leave(Peer& peer, bool notifyPeer);
  void Close(Peer& peer, const std::string& reason);
  void Fail(Peer& peer, MsgType op, ErrorCode code, const std::string& text);

  void Send(PeerId peer, const Message& m, bool reliable = true);
  void SendToRoom(Room& room, const Message& m, PeerId except = 0, bool reliable = true);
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
  std::map<PeerId, std::vector<std::vector<std::uint8_t>>> reliableOut_;
  std::map<PeerId, std::vector<std::vector<std::uint8_t>>> unreliableOut_;
  std::vector<PeerId> closed_;
  std::int64_t now_ = 0;
};

}  // namespace net
