#include "services/net/enet_server.h"

#include <enet/enet.h>

#include <algorithm>
#include <vector>

#include "services/net/enet_transport.h"

namespace net {

namespace {

// The bytes of one OutPacket, shared by its peers' ENet packets (made with ENET_PACKET_FLAG_NO_ALLOCATE).
// Each peer's packet is freed on its own (acknowledged, sent or dropped), so each peer's queue is counted
// down as its own copy goes; the bytes go with the last.
struct SharedSend {
  struct Tag {
    SharedSend* send;
    PeerId peer;
  };
  RoomServer* logic;
  std::vector<std::uint8_t> bytes;
  std::vector<Tag> tags;
  std::size_t pending = 0;

  void Done(PeerId peer) {
    logic->OnDelivered(peer, bytes.size());
    if (--pending == 0) delete this;
  }
};

void OnPacketFreed(ENetPacket* packet) {
  auto* tag = static_cast<SharedSend::Tag*>(packet->userData);
  tag->send->Done(tag->peer);
}

}  // namespace

EnetServer::EnetServer(RoomServer& logic) : logic_(logic) {}

EnetServer::~EnetServer() {
  if (host_) enet_host_destroy(host_);
}

engine::Status EnetServer::Start(const std::string& address, std::uint16_t port) {
  auto fail = [](std::string what) { return engine::Status::Fail("net.bind", std::move(what)); };
  if (!EnsureEnetInitialized()) return fail("cannot initialise ENet");
  ENetAddress bind;
  if (enet_address_set_host_ip(&bind, address.c_str()) != 0) return fail("bad bind address " + address);
  bind.port = port;
  const ServerSettings& s = logic_.settings();
  // Spare slots past the limits, so a connection over them reaches the logic and is told why it is refused
  // (ENet itself would drop it without a word, leaving the client to time out).
  const std::size_t slots =
      std::min<std::size_t>(std::size_t{s.maxPeers} + kSpareSlots, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  host_ = enet_host_create(&bind, slots, 2, 0, 0);
  if (!host_) return fail("cannot bind " + address + ":" + std::to_string(port));
  // ENet's own defaults (32 MiB) would let one peer hold that much memory.
  host_->maximumPacketSize = s.maxPacketBytes;
  host_->maximumWaitingData = s.maxWaitingDataBytes;
  host_->duplicatePeers = s.maxConnectionsPerAddress + 1;
  // Clients of this protocol version compress their datagrams once welcomed; the replies stay uncompressed.
  ReadCompressedDatagrams(host_);
  ENetAddress actual;
  enet_socket_get_address(host_->socket, &actual);
  port_ = actual.port;
  return engine::Status::Ok();
}

void EnetServer::Service(int timeoutMs, std::int64_t nowMs) {
  // Waiting here rather than in enet_host_service spares ENet's walks over every peer slot before and after
  // the wait: the one call below sends, receives and acknowledges once, and the events it queued follow.
  if (!backlog_ && timeoutMs > 0) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE | ENET_SOCKET_WAIT_INTERRUPT;
    enet_socket_wait(host_->socket, &condition, static_cast<enet_uint32>(timeoutMs));
  }
  ENetEvent event;
  int events = 0;
  // Under a flood the replies go out every kEventsPerFlush events, so what is queued for a peer stays small
  // and fresh; the rest waits for the next call, which then does not wait.
  for (int got = enet_host_service(host_, &event, 0); got > 0; got = enet_host_check_events(host_, &event)) {
    Handle(event, nowMs);
    if (++events == kEventsPerFlush) break;
  }
  backlog_ = events == kEventsPerFlush;
  logic_.Update(nowMs);
  Flush(nowMs);
}

void EnetServer::Handle(ENetEvent& event, std::int64_t nowMs) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      PeerId id = nextPeer_++;
      char ip[64] = "?";
      enet_address_get_host_ip(&event.peer->address, ip, sizeof ip);
      if (CloseReason refused = logic_.OnConnect(id, event.peer->address.host, ip, nowMs);
          refused != CloseReason::None) {
        // Told, so the client ends its attempt at once instead of waiting out a time-out.
        enet_peer_disconnect_now(event.peer, static_cast<enet_uint32>(refused));
        break;
      }
      event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
      enet_peer_timeout(event.peer, 0, 3000, 8000);
      peers_[id] = event.peer;
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
      if (id) logic_.OnReceive(id, {event.packet->data, event.packet->dataLength}, nowMs);
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
      if (id) {
        logic_.OnDisconnect(id, nowMs);
        peers_.erase(id);
      }
      event.peer->data = nullptr;
      break;
    }
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

void EnetServer::Flush(std::int64_t nowMs) {
  out_.clear();
  logic_.TakeOutgoing(out_);
  for (auto& p : out_) {
    if (p.peers.empty()) continue;
    auto* send = new SharedSend{&logic_, std::move(p.bytes), {}, p.peers.size()};
    send->tags.reserve(p.peers.size());
    const enet_uint32 flags = (p.reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED) |
                              ENET_PACKET_FLAG_NO_ALLOCATE;
    for (PeerId id : p.peers) {
      auto it = peers_.find(id);
      ENetPacket* packet =
          it == peers_.end() ? nullptr : enet_packet_create(send->bytes.data(), send->bytes.size(), flags);
      if (!packet) {
        send->Done(id);
        continue;
      }
      // ENet frees a packet once it is acknowledged (reliable) or sent (unreliable): only then does it stop
      // counting as queued for the peer.
      packet->userData = &send->tags.emplace_back(SharedSend::Tag{send, id});
      packet->freeCallback = &OnPacketFreed;
      if (enet_peer_send(it->second, p.reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
    }
  }
  std::vector<ClosedPeer> closed;
  logic_.TakeClosed(closed);
  enet_host_flush(host_);
  for (const ClosedPeer& c : closed) {
    auto it = peers_.find(c.peer);
    if (it == peers_.end()) continue;
    // disconnect_later lets the queued replies go out first; the data tells the client why.
    enet_peer_disconnect_later(it->second, static_cast<enet_uint32>(c.reason));
    it->second->data = nullptr;
    peers_.erase(it);
    logic_.OnDisconnect(c.peer, nowMs);
  }
}

}  // namespace net
