#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/net/client_transport.h"
#include "services/net/room_server.h"

namespace net {

struct HubSettings {
  ServerSettings server;
  std::int64_t latencyMs = 0;   // one way, each direction
  double unreliableLoss = 0.0;  // share of unreliable packets dropped, 0..1
  std::uint64_t seed = 1;
};

// An in-process room server for several worlds in one process. Delivery is deterministic: packets are ordered
// by due time, then by the order they were sent, and loss comes from the seeded generator. Time only moves
// through AdvanceTime, so a test steps clients and server together.
class Hub {
 public:
  explicit Hub(HubSettings settings = {});
  ~Hub();
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  // A new client link. It stays usable after the hub is gone (it then reports a disconnect).
  std::unique_ptr<ClientTransport> Connect();
  Connector MakeConnector();

  void AdvanceTime(std::int64_t ms);
  // Delivers what is due to the server, runs its timers and queues its replies.
  void Pump();
  std::int64_t now() const;

  RoomServer& server();
  // The server's log lines so far.
  const std::vector<std::string>& log() const;
  // Raw bytes as if from a client on a fresh connection (for tests of bad input). Returns the peer id.
  PeerId ConnectRaw();
  void SendRaw(PeerId peer, std::vector<std::uint8_t> bytes);
  // Bytes the server sent to a raw peer, and whether the server closed it.
  std::vector<std::vector<std::uint8_t>> TakeRaw(PeerId peer, bool* closed = nullptr);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace net
