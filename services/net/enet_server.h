#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/result.h"
#include "services/net/room_server.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace net {

// Serves a RoomServer over ENet on one thread: each Service call waits up to timeoutMs for traffic, feeds it
// to the logic and sends the replies, one packet per peer and channel.
class EnetServer {
 public:
  explicit EnetServer(RoomServer& logic);
  ~EnetServer();
  EnetServer(const EnetServer&) = delete;
  EnetServer& operator=(const EnetServer&) = delete;

  // Binds address:port (port 0 picks a free one). Fails (code "net.bind") when it cannot.
  engine::Status Start(const std::string& address, std::uint16_t port);
  std::uint16_t port() const { return port_; }
  void Service(int timeoutMs, std::int64_t nowMs);

 private:
  void Handle(ENetEvent& event, std::int64_t nowMs);
  void Flush(std::int64_t nowMs);

  static constexpr std::size_t kSpareSlots = 16;
  static constexpr int kEventsPerFlush = 256;

  RoomServer& logic_;
  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  PeerId nextPeer_ = 1;
  std::unordered_map<PeerId, ENetPeer*> peers_;
  std::vector<OutPacket> out_;  // kept for its capacity
  bool backlog_ = false;        // events left over from the last call
};

}  // namespace net
