#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "services/net/client_transport.h"

typedef struct _ENetHost ENetHost;

namespace net {

// ENet set-up shared by client and server; safe to call more than once.
bool EnsureEnetInitialized();

// Has a host read datagrams compressed with the code of datagram_code.h while it sends its own as they are,
// so a peer without the code (one of an older protocol version) still reads why it is refused.
void ReadCompressedDatagrams(ENetHost* host);

// Connects to a room server over ENet (UDP). Channel 0 carries reliable packets, channel 1 unreliable ones.
// Polled on the caller's thread: the network client polls it from its world's frame, so no thread touches
// game state. nullptr when the address does not resolve or no socket can be made.
std::unique_ptr<ClientTransport> ConnectEnet(const std::string& address, std::uint16_t port,
                                             std::size_t maxPacketBytes = 64 * 1024);

Connector EnetConnector();

}  // namespace net
