#include "services/net/enet_transport.h"

#include <enet/enet.h>

#include <cstdlib>
#include <mutex>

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
class EnetLink : public ClientTransport {
 public:
  EnetLink(ENetHost* host, ENetPeer* peer) : host_(host), peer_(peer) {}
  ~EnetLink() override {
    Disconnect();
    enet_host_destroy(host_);
  }

  void Send(std::vector<std::uint8_t> packet, bool reliable) override {
    if (!peer_ || !connected_) return;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    // On failure the packet is still ours to destroy.
    if (p && enet_peer_send(peer_, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
  }

  void Flush() override { enet_host_flush(host_); }

  void Poll(std::vector<TransportEvent>& out) override {
    ENetEvent event;
    while (peer_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected_ = true;
          out.push_back({TransportEvent::Kind::Connected, {}, {}});
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          out.push_back(
              {TransportEvent::Kind::Packet,
               std::vector<std::uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength),
               {}});
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          out.push_back({TransportEvent::Kind::Disconnected, {}, LostReason(event.data)});
          peer_ = nullptr;
          connected_ = false;
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
    }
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
  ENetHost* host_;
  ENetPeer* peer_;
  bool connected_ = false;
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
