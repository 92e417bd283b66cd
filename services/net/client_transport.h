#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

// What a link has put on and taken off the wire since it was made: datagrams and their bytes as the
// transport's socket sees them (its own protocol headers included, the UDP and IP headers not).
struct TransportTraffic {
  std::uint64_t bytesSent = 0;
  std::uint64_t datagramsSent = 0;
  std::uint64_t bytesReceived = 0;
  std::uint64_t datagramsReceived = 0;
};

struct TransportEvent {
  enum class Kind { Connected, Packet, Disconnected };
  Kind kind = Kind::Packet;
  std::vector<std::uint8_t> bytes;
  std::string reason;  // of a disconnect
};

// A client's link to a room server. Used from one thread (the world's main thread).
class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  // Queues a packet. Reliable packets arrive once and in order; unreliable ones may be lost.
  virtual void Send(std::vector<std::uint8_t> packet, bool reliable) = 0;
  // The send tick: puts what was queued on the wire now. A transport over datagrams may hold packets until
  // then, so a tick's packets and acknowledgements share one datagram.
  virtual void Flush() {}
  // The server spoke this client's protocol version, which reads compressed datagrams: a transport over
  // datagrams compresses its own from now on.
  virtual void CompressDatagrams() {}
  // Moves out the events that have arrived.
  virtual void Poll(std::vector<TransportEvent>& out) = 0;
  // Leaves gracefully; no events follow.
  virtual void Disconnect() = 0;
  // Zero for a link that has no wire (the in-process hub).
  virtual TransportTraffic traffic() const { return {}; }
};

// Makes a link to the server at address and port (an in-process hub may ignore both). nullptr: cannot
// connect.
using Connector =
    std::function<std::unique_ptr<ClientTransport>(const std::string& address, std::uint16_t port)>;

}  // namespace net
