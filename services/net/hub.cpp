/*
 * Runs a room server and its clients in one process, on a clock that the owner moves by hand.
 * Client links put deliveries into a queue ordered by due time; Pump hands the due ones to the
 * server, then moves its packets and closures into per-peer inboxes, which Poll or TakeRaw
 * empties. Each direction adds the latency once. All of it hangs on one shared state that links
 * keep alive after the hub is gone, so they check its alive flag before they use the rest.
 */
#include "services/net/hub.h"

#include <algorithm>
#include <deque>
#include <map>
#include <random>

namespace net {

namespace {
struct Delivery {
  PeerId peer = 0;
  enum class Kind { Connect, Packet, Disconnect } kind = Kind::Packet;
  std::vector<std::uint8_t> bytes;
};
// Inboxes are read from the front, so entries must be appended in due order. The fixed latency
// ensures that as long as the clock is not moved back.
struct Inbound {
  std::int64_t due = 0;
  TransportEvent event;
};
struct LinkState {
  std::deque<Inbound> inbox;
  bool open = true;
  bool raw = false;
  bool closedByServer = false;
};
}  // namespace

struct Hub::State {
  HubSettings settings;
  std::unique_ptr<RoomServer> server;
  std::vector<std::string> log;
  std::int64_t now = 0;
  std::uint64_t seq = 0;
  PeerId nextPeer = 1;
  std::mt19937_64 random;
  std::multimap<std::pair<std::int64_t, std::uint64_t>, Delivery> toServer;
  std::map<PeerId, LinkState> links;
  bool alive = true;

  // Reliable packets and a loss of zero return before the generator is used, so they do not shift
  // the draws that decide later losses.
  bool Lost(bool reliable) {
    if (reliable || settings.unreliableLoss <= 0.0) return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < settings.unreliableLoss;
  }
  // A packet the client took no longer counts as queued for it at the server.
  void Delivered(PeerId peer, const TransportEvent& e) {
    if (e.kind == TransportEvent::Kind::Packet) server->OnDelivered(peer, e.bytes.size());
  }
  void ToServer(Delivery d) {
    toServer.emplace(std::make_pair(now + settings.latencyMs, seq++), std::move(d));
  }
};

namespace {
class HubLink : public ClientTransport {
 public:
  HubLink(std::shared_ptr<Hub::State> state, PeerId peer) : state_(std::move(state)), peer_(peer) {}
  ~HubLink() override { Disconnect(); }

  void Send(std::vector<std::uint8_t> packet, bool reliable) override {
    if (!open_ || !state_->alive || state_->Lost(reliable)) return;
    state_->ToServer({peer_, Delivery::Kind::Packet, std::move(packet)});
  }

  void Poll(std::vector<TransportEvent>& out) override {
    if (!state_->alive) {
      if (open_) out.push_back({TransportEvent::Kind::Disconnected, {}, "server gone"});
      open_ = false;
      return;
    }
    auto it = state_->links.find(peer_);
    if (it == state_->links.end()) return;
    auto& inbox = it->second.inbox;
    while (!inbox.empty() && inbox.front().due <= state_->now) {
      // Has to come before the move below, since it reads the packet's size. It also runs for a
      // link that has disconnected, whose packets are credited but not handed out.
      state_->Delivered(peer_, inbox.front().event);
      if (open_) out.push_back(std::move(inbox.front().event));
      inbox.pop_front();
    }
  }

  void Disconnect() override {
    if (!open_) return;
    open_ = false;
    if (state_->alive) state_->ToServer({peer_, Delivery::Kind::Disconnect, {}});
  }

 private:
  std::shared_ptr<Hub::State> state_;
  PeerId peer_;
  bool open_ = true;
};
}  // namespace

Hub::Hub(HubSettings settings) : state_(std::make_shared<State>()) {
  state_->settings = settings;
  state_->random.seed(settings.seed);
  // The callback holds a plain pointer because the state owns the server; a shared_ptr here would
  // form a cycle and the state would never be freed.
  auto* log = &state_->log;
  state_->server =
      std::make_unique<RoomServer>(settings.server, [log](const std::string& line) { log->push_back(line); });
}

Hub::~Hub() {
  state_->alive = false;
  state_->links.clear();
}

std::unique_ptr<ClientTransport> Hub::Connect() {
  PeerId peer = state_->nextPeer++;
  // The entry must exist first, because Pump drops deliveries for a peer without one. At a latency
  // of 50 ms, a connect made at 0 reaches the server at 50 and is confirmed at 100, if Pump runs
  // at 50.
  state_->links[peer];
  state_->ToServer({peer, Delivery::Kind::Connect, {}});
  return std::make_unique<HubLink>(state_, peer);
}

Connector Hub::MakeConnector() {
  // Captures the hub itself, so the connector must not be called after the hub is destroyed.
  return [this](const std::string&, std::uint16_t) { return Connect(); };
}

PeerId Hub::ConnectRaw() {
  PeerId peer = state_->nextPeer++;
  state_->links[peer].raw = true;
  state_->ToServer({peer, Delivery::Kind::Connect, {}});
  return peer;
}

void Hub::SendRaw(PeerId peer, std::vector<std::uint8_t> bytes) {
  state_->ToServer({peer, Delivery::Kind::Packet, std::move(bytes)});
}

// Connected and Disconnected events leave the inbox without being returned. `closed` turns true
// once Pump has seen the closure, which can be before the last packets are due.
std::vector<std::vector<std::uint8_t>> Hub::TakeRaw(PeerId peer, bool* closed) {
  std::vector<std::vector<std::uint8_t>> out;
  auto& link = state_->links[peer];
  while (!link.inbox.empty() && link.inbox.front().due <= state_->now) {
    auto& e = link.inbox.front().event;
    state_->Delivered(peer, e);
    if (e.kind == TransportEvent::Kind::Packet) out.push_back(std::move(e.bytes));
    link.inbox.pop_front();
  }
  if (closed) *closed = link.closedByServer;
  return out;
}

void Hub::AdvanceTime(std::int64_t ms) {
  state_->now += ms;
}
std::int64_t Hub::now() const {
  return state_->now;
}
RoomServer& Hub::server() {
  return *state_->server;
}
const std::vector<std::string>& Hub::log() const {
  return state_->log;
}

void Hub::Pump() {
  State& s = *state_;
  RoomServer& server = *s.server;
  while (!s.toServer.empty() && s.toServer.begin()->first.first <= s.now) {
    Delivery d = std::move(s.toServer.begin()->second);
    s.toServer.erase(s.toServer.begin());
    auto link = s.links.find(d.peer);
    // Drops traffic still under way when the peer closed, and keeps the server from hearing of one
    // disconnect twice.
    if (link == s.links.end() || !link->second.open) continue;
    switch (d.kind) {
      case Delivery::Kind::Connect:
        if (CloseReason refused = server.OnConnect(d.peer, 0x7f000001u, "127.0.0.1", s.now);
            refused == CloseReason::None) {
          link->second.inbox.push_back(
              {s.now + s.settings.latencyMs, {TransportEvent::Kind::Connected, {}, {}}});
        } else {
          link->second.open = false;
          link->second.closedByServer = true;
          link->second.inbox.push_back(
              {s.now + s.settings.latencyMs,
               {TransportEvent::Kind::Disconnected, {}, std::string("refused: ") + ToString(refused)}});
        }
        break;
      case Delivery::Kind::Packet:
        server.OnReceive(d.peer, d.bytes, s.now);
        break;
      case Delivery::Kind::Disconnect:
        link->second.open = false;
        server.OnDisconnect(d.peer, s.now);
        break;
    }
  }
  server.Update(s.now);
  std::vector<OutPacket> out;
  server.TakeOutgoing(out);
  // Each peer's copy of a shared packet, reliable ones first and by peer, so the seeded losses fall as they
  // would on packets of one peer each.
  std::vector<std::pair<PeerId, const OutPacket*>> copies;
  for (const OutPacket& p : out)
    for (PeerId peer : p.peers) copies.push_back({peer, &p});
  // False sorts before true, hence the negated flag. An unreliable packet for peers 2 and 1
  // followed by a reliable one for peer 2 gives: reliable to 2, unreliable to 1, unreliable to 2.
  // The stable sort keeps one peer's packets of the same kind in order.
  std::stable_sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
    return std::pair(!a.second->reliable, a.first) < std::pair(!b.second->reliable, b.first);
  });
  for (const auto& [peer, p] : copies) {
    auto link = s.links.find(peer);
    if (link == s.links.end() || s.Lost(p->reliable)) {
      // A packet that will not arrive is credited at once; otherwise it would go on counting as
      // queued for that peer.
      server.OnDelivered(peer, p->bytes.size());
      continue;
    }
    link->second.inbox.push_back(
        {s.now + s.settings.latencyMs, {TransportEvent::Kind::Packet, p->bytes, {}}});
  }
  // Closures are queued after the packets, so a client reads the server's last packets before the
  // disconnect.
  std::vector<ClosedPeer> closed;
  server.TakeClosed(closed);
  for (const ClosedPeer& c : closed) {
    auto& link = s.links[c.peer];
    link.open = false;
    link.closedByServer = true;
    link.inbox.push_back(
        {s.now + s.settings.latencyMs,
         {TransportEvent::Kind::Disconnected, {}, std::string("closed by server: ") + ToString(c.reason)}});
    server.OnDisconnect(c.peer, s.now);
  }
}

}  // namespace net
