#include "services/net/enet_transport.h"

#include <enet/enet.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include "services/net/datagram_code.h"
#include "services/net/message.h"

namespace net {

bool EnsureEnetInitialized() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  return ok;
}

namespace {

std::size_t Compress(void*, const ENetBuffer* in, std::size_t count, std::size_t, enet_uint8* out,
                     std::size_t outLimit) {
  std::array<std::span<const std::uint8_t>, ENET_BUFFER_MAXIMUM> parts;
  if (count > parts.size()) return 0;
  for (std::size_t i = 0; i < count; ++i)
    parts[i] = {static_cast<const std::uint8_t*>(in[i].data), in[i].dataLength};
  return EncodeDatagram({parts.data(), count}, out, outLimit);
}

std::size_t Decompress(void*, const enet_uint8* in, std::size_t size, enet_uint8* out, std::size_t outLimit) {
  return DecodeDatagram({in, size}, out, outLimit);
}

// ENet's own range coder adapts from nothing in every datagram, which gains little on a tick's hundred bytes;
// the fixed code of datagram_code.h starts where such datagrams are.
void UseDatagramCode(ENetHost* host, bool compress) {
  ENetCompressor coder;
  coder.context = host;  // ENet wants one; the code has no state
  // 0 is "could not compress": ENet then sends the datagram as it is.
  coder.compress = compress ? &Compress
                            : [](void*, const ENetBuffer*, std::size_t, std::size_t, enet_uint8*,
                                 std::size_t) -> std::size_t { return 0; };
  coder.decompress = &Decompress;
  coder.destroy = nullptr;
  enet_host_compress(host, &coder);
}

}  // namespace

void ReadCompressedDatagrams(ENetHost* host) {
  UseDatagramCode(host, false);
}

namespace {
// Once connected, the link touches the socket only at the send tick (Flush): what arrives is read then and
// handed out by the next polls, and the tick's packets go out in the datagram that carries the
// acknowledgements of what was just read. So a device sends one datagram per tick, not one per frame and
// one more per acknowledgement.
class EnetLink : public ClientTransport {
 public:
  EnetLink(ENetHost* host, ENetPeer* peer) : host_(host), peer_(peer) {
    host_->intercept = &EnetLink::OnDatagram;
    peer_->data = this;
  }
  ~EnetLink() override {
    Disconnect();
    enet_host_destroy(host_);
  }

  void Send(std::vector<std::uint8_t> packet, bool reliable) override {
    if (!peer_ || !connected_) return;
    held_.push_back({std::move(packet), reliable});
  }

  void Flush() override {
    if (!peer_) return;
    Service();
    // Nothing arrived to carry them: they go on their own.
    QueueHeld();
    enet_host_flush(host_);
  }

  // ENet keeps a datagram uncompressed where the code would not make it smaller.
  void CompressDatagrams() override { UseDatagramCode(host_, true); }

  TransportTraffic traffic() const override {
    return {host_->totalSentData, host_->totalSentPackets, host_->totalReceivedData,
            host_->totalReceivedPackets};
  }

  void Poll(std::vector<TransportEvent>& out) override {
    // Until connected every poll services the handshake.
    if (!connected_) Service();
    for (auto& e : events_) out.push_back(std::move(e));
    events_.clear();
  }

  // The room server sends why it closed a connection as the disconnect's data; 0 is a plain loss.
  std::string LostReason(enet_uint32 data) const {
    const auto reason = static_cast<CloseReason>(data);
    if (data == 0) return connected_ ? "connection lost" : "cannot connect";
    if (reason == CloseReason::ServerFull || reason == CloseReason::AddressFull)
      return std::string("refused: ") + ToString(reason);
    return std::string("closed by server: ") + ToString(reason);
  }

  void Disconnect() override {
    if (!peer_) return;
    held_.clear();
    if (connected_) {
      enet_peer_disconnect(peer_, 0);
      enet_host_flush(host_);
    } else {
      enet_peer_reset(peer_);
    }
    peer_ = nullptr;
    connected_ = false;
  }

 private:
  struct Held {
    std::vector<std::uint8_t> bytes;
    bool reliable = true;
  };

  void Service() {
    ENetEvent event;
    while (peer_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected_ = true;
          events_.push_back({TransportEvent::Kind::Connected, {}, {}});
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          events_.push_back(
              {TransportEvent::Kind::Packet,
               std::vector<std::uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength),
               {}});
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          events_.push_back({TransportEvent::Kind::Disconnected, {}, LostReason(event.data)});
          peer_ = nullptr;
          connected_ = false;
          held_.clear();
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
    }
  }

  void QueueHeld() {
    for (Held& h : held_) {
      ENetPacket* p =
          enet_packet_create(h.bytes.data(), h.bytes.size(),
                             h.reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
      // On failure the packet is still ours to destroy.
      if (p && enet_peer_send(peer_, h.reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    }
    held_.clear();
  }

  // ENet calls this for each datagram it reads, before it handles it and queues its acknowledgements; the
  // held packets queued now leave with those acknowledgements when the service call sends them.
  static int OnDatagram(ENetHost* host, ENetEvent*) {
    auto* self = static_cast<EnetLink*>(host->peers[0].data);
    if (self != nullptr && self->peer_ != nullptr && self->connected_) self->QueueHeld();
    return 0;
  }

  ENetHost* host_;
  ENetPeer* peer_;
  bool connected_ = false;
  std::vector<Held> held_;
  std::vector<TransportEvent> events_;
};
}  // namespace

std::unique_ptr<ClientTransport> ConnectEnet(const std::string& address, std::uint16_t port,
                                             std::size_t maxPacketBytes) {
  if (!EnsureEnetInitialized()) return nullptr;
  ENetAddress target;
  if (enet_address_set_host(&target, address.c_str()) != 0) return nullptr;
  target.port = port;
  ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!host) return nullptr;
  host->maximumPacketSize = maxPacketBytes;
  host->maximumWaitingData = maxPacketBytes * 4;
  ENetPeer* peer = enet_host_connect(host, &target, 2, 0);
  if (!peer) {
    enet_host_destroy(host);
    return nullptr;
  }
  enet_peer_timeout(peer, 0, 3000, 8000);
  return std::make_unique<EnetLink>(host, peer);
}

Connector EnetConnector() {
  return [](const std::string& address, std::uint16_t port) { return ConnectEnet(address, port); };
}

}  // namespace net
