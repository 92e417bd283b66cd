// room_server_soak: the availability attacks on a running brontel-room-server over ENet on loopback, each
// bounded in count and time, with the server's resident memory read from /proc as they run.
//   room_server_soak PORT SERVER_PID
// Prints one line per attack and a closing "N passed, N failed"; exit status 1 when an attack succeeded.
// scripts/soak-room-server starts a release server and runs this against it.

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/net/enet_transport.h"
#include "services/net/message.h"

namespace {

using Clock = std::chrono::steady_clock;

std::uint16_t gPort = 0;
int gServerPid = 0;

long ServerRssKiB() {
  std::ifstream in("/proc/" + std::to_string(gServerPid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      in >> kib;
      return kib;
    }
    in.ignore(4096, '\n');
  }
  return -1;
}

// Clients of one ENet host bound to one loopback address, speaking the protocol by hand.
class Peers {
 public:
  struct Peer {
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool closed = false;
    enet_uint32 closeData = 0;
    std::vector<net::Message> inbox;
    std::function<void(Peer&)> onConnect;
  };

  Peers(const std::string& bindAddress, std::size_t count) {
    ENetAddress local{};
    enet_address_set_host_ip(&local, bindAddress.c_str());
    local.port = 0;
    host_ = enet_host_create(&local, count, 2, 0, 0);
    if (host_) host_->maximumPacketSize = 64 * 1024;
  }
  ~Peers() {
    if (host_) enet_host_destroy(host_);
  }
  Peers(const Peers&) = delete;
  Peers& operator=(const Peers&) = delete;
  bool ok() const { return host_ != nullptr; }

  Peer& Connect(std::function<void(Peer&)> onConnect = {}) {
    ENetAddress server{};
    enet_address_set_host_ip(&server, "127.0.0.1");
    server.port = gPort;
    auto& p = *peers_.emplace_back(std::make_unique<Peer>());
    p.peer = enet_host_connect(host_, &server, 2, 0);
    p.onConnect = std::move(onConnect);
    if (p.peer)
      p.peer->data = &p;
    else
      p.closed = true;  // no free peer on this host
    return p;
  }

  static void Send(Peer& p, const std::vector<net::Message>& ms) {
    if (!p.connected || p.closed) return;
    std::vector<std::uint8_t> bytes;
    for (const auto& m : ms) net::EncodeMessage(m, bytes);
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(p.peer, 0, packet) != 0) enet_packet_destroy(packet);
  }

  void Service(int waitMs = 0) {
    ENetEvent event;
    while (enet_host_service(host_, &event, static_cast<enet_uint32>(waitMs)) > 0) {
      waitMs = 0;
      auto* p = static_cast<Peer*>(event.peer->data);
      if (!p) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        continue;
      }
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          p->connected = true;
          if (p->onConnect) p->onConnect(*p);
          break;
        case ENET_EVENT_TYPE_RECEIVE: {
          // A packet that does not decode adds nothing; the checks look for what should have come.
          (void)net::DecodePacket({event.packet->data, event.packet->dataLength}, {}, p->inbox);
          // Keeps what a check may ask about, not every call.
          std::erase_if(p->inbox, [](const net::Message& m) { return m.type == net::MsgType::RpcEvent; });
          enet_packet_destroy(event.packet);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
          p->closed = true;
          p->closeData = event.data;
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
    }
  }

  std::vector<std::unique_ptr<Peer>>& peers() { return peers_; }

 private:
  ENetHost* host_ = nullptr;
  std::vector<std::unique_ptr<Peer>> peers_;
};

net::Message Hello(const std::string& nick) {
  net::Message m;
  m.type = net::MsgType::Hello;
  m.code = net::kProtocolVersion;
  m.name = "1.0";
  m.text = nick;
  return m;
}

net::Message Of(net::MsgType type) {
  net::Message m;
  m.type = type;
  return m;
}

bool Has(const Peers::Peer& p, net::MsgType type) {
  return std::any_of(p.inbox.begin(), p.inbox.end(), [&](const auto& m) { return m.type == type; });
}

// Steps every group until done() or the time is up.
bool RunUntil(std::vector<Peers*> groups, const std::function<bool()>& done, std::chrono::milliseconds limit,
              const std::function<void()>& tick = {}) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    for (auto* g : groups) g->Service(1);
    if (tick) tick();
    if (done()) return true;
  }
  return done();
}

// A real player: connects, joins a random room or makes one; true when it got a room within the time.
bool RealPlayerGetsARoom(const char* nick, std::chrono::milliseconds limit) {
  Peers group("127.0.0.1", 1);
  if (!group.ok()) return false;
  auto& p = group.Connect([nick](Peers::Peer& self) {
    Peers::Send(self, {Hello(nick), Of(net::MsgType::JoinRandom)});
  });
  bool created = false;
  return RunUntil(
      {&group},
      [&] {
        if (Has(p, net::MsgType::Joined)) return true;
        if (!created && Has(p, net::MsgType::OpFailed)) {
          created = true;
          Peers::Send(p, {Of(net::MsgType::CreateRoom)});
        }
        return false;
      },
      limit);
}

int passed = 0, failed = 0;

void Report(bool ok, const std::string& line) {
  std::printf("%s %s\n", ok ? "PASS" : "FAIL", line.c_str());
  std::fflush(stdout);
  (ok ? passed : failed)++;
}

// Two members each in a room of their own send 2,048 buffered calls of ~50 KB at 200 a second.
void Hoarders() {
  const long before = ServerRssKiB();
  Peers group("127.0.0.1", 2);
  net::Message call = Of(net::MsgType::Rpc);
  call.viewId = 1001;
  call.target = net::RpcTarget::AllBuffered;
  call.name = "Hoard";
  for (int i = 0; i < 4; ++i)
    call.args.emplace_back(std::vector<engine::Vector3>(1024, engine::Vector3{1, 2, 3}));
  std::vector<Peers::Peer*> hoarders;
  for (int r = 0; r < 2; ++r) {
    net::Message create = Of(net::MsgType::CreateRoom);
    create.name = "hoard-" + std::to_string(r);
    hoarders.push_back(&group.Connect([create](Peers::Peer& self) {
      Peers::Send(self, {Hello("hoarder"), create});
    }));
  }
  int sent = 0;
  long peak = before;
  auto nextSend = Clock::now();
  RunUntil(
      {&group},
      [&] {
        return sent >= 2048 ||
               std::all_of(hoarders.begin(), hoarders.end(), [](auto* h) { return h->closed; });
      },
      std::chrono::seconds(30),
      [&] {
        if (Clock::now() < nextSend) return;
        nextSend += std::chrono::milliseconds(5);
        for (auto* h : hoarders)
          if (Has(*h, net::MsgType::Joined)) Peers::Send(*h, {call});
        ++sent;
        peak = std::max(peak, ServerRssKiB());
      });
  const bool closed = std::all_of(hoarders.begin(), hoarders.end(), [](auto* h) { return h->closed; });
  const bool served = RealPlayerGetsARoom("real", std::chrono::seconds(5));
  // The two rooms' budgets (4 MiB each), the queues to them and the server's own working memory.
  const bool bounded = peak - before < 64 * 1024;
  Report(closed && served && bounded,
         "hoarders: " + std::to_string(sent) + " calls each, server RSS " + std::to_string(before / 1024) +
             " -> peak " + std::to_string(peak / 1024) + " MiB; hoarders closed: " + (closed ? "yes" : "no") +
             "; a real player got a room: " + (served ? "yes" : "no"));
}

// 1,024 connections from 32 loopback addresses, half of them saying hello and none entering a room, held for
// 40 s; a real player tries for a room all along.
void SlotHolders() {
  std::vector<std::unique_ptr<Peers>> groups;
  for (int a = 2; a <= 33; ++a) {
    auto& g = *groups.emplace_back(std::make_unique<Peers>("127.0.0." + std::to_string(a), 32));
    if (!g.ok()) {
      Report(false, "slot holders: cannot bind 127.0.0." + std::to_string(a));
      return;
    }
    for (int i = 0; i < 32; ++i) {
      if (i % 2 == 0)
        g.Connect([](Peers::Peer& self) { Peers::Send(self, {Hello("idle")}); });
      else
        g.Connect();
    }
  }
  std::vector<Peers*> all;
  for (auto& g : groups) all.push_back(g.get());
  // Some time for the handshakes, then a real player asks for a room while the holders keep their links.
  RunUntil(
      all, [] { return false; }, std::chrono::seconds(1));
  int holding = 0;
  for (auto* g : all)
    for (auto& p : g->peers()) holding += p->connected && !p->closed;
  const auto start = Clock::now();
  bool served = false;
  double servedAfter = -1;
  Peers real("127.0.0.1", 4);
  Peers::Peer* player = nullptr;
  auto nextTry = Clock::now();
  RunUntil(
      all, [&] { return false; }, std::chrono::seconds(40),
      [&] {
        real.Service();
        // A refused player tries again after a pause, as a person pressing the button again would.
        if (!served && (!player || player->closed) && Clock::now() >= nextTry) {
          nextTry = Clock::now() + std::chrono::milliseconds(500);
          player = &real.Connect([](Peers::Peer& self) {
            Peers::Send(self, {Hello("real"), Of(net::MsgType::CreateRoom)});
          });
        }
        if (!served && player && Has(*player, net::MsgType::Joined)) {
          served = true;
          servedAfter = std::chrono::duration<double>(Clock::now() - start).count();
        }
      });
  int closedHolders = 0;
  for (auto* g : all)
    for (auto& p : g->peers()) closedHolders += p->closed || !p->connected;
  Report(served && servedAfter < 35.0, "slot holders: 1024 from 32 addresses, " + std::to_string(holding) +
                                           " holding a slot after 1 s; " + std::to_string(closedHolders) +
                                           " closed within 40 s; a real player got a room after " +
                                           std::to_string(servedAfter) + " s");
}

// 64 KiB of properties written in changes of 8 KB: the room stays joinable and the excess is refused.
void PropertyHoarder() {
  Peers group("127.0.0.1", 2);
  net::Message create = Of(net::MsgType::CreateRoom);
  create.name = "props";
  auto& writer = group.Connect([create](Peers::Peer& self) { Peers::Send(self, {Hello("writer"), create}); });
  RunUntil(
      {&group}, [&] { return Has(writer, net::MsgType::Joined); }, std::chrono::seconds(5));
  for (int chunk = 0; chunk < 8; ++chunk) {
    net::Message set = Of(net::MsgType::SetProperties);
    for (int k = 0; k < 8; ++k)
      set.props.Set("k" + std::to_string(chunk * 8 + k), net::Value(std::string(1000, 'x')));
    Peers::Send(writer, {set});
  }
  RunUntil(
      {&group}, [] { return false; }, std::chrono::milliseconds(500));
  const bool refused = Has(writer, net::MsgType::OpFailed);
  net::Message join = Of(net::MsgType::JoinRoom);
  join.name = "props";
  auto& joiner = group.Connect([join](Peers::Peer& self) { Peers::Send(self, {Hello("joiner"), join}); });
  const bool joined = RunUntil(
      {&group}, [&] { return Has(joiner, net::MsgType::Joined); }, std::chrono::seconds(5));
  Report(refused && joined, std::string("properties: 64 KiB written; excess refused: ") +
                                (refused ? "yes" : "no") + "; a joiner got in: " + (joined ? "yes" : "no"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: room_server_soak PORT SERVER_PID\n");
    return 2;
  }
  gPort = static_cast<std::uint16_t>(std::stoi(argv[1]));
  gServerPid = std::stoi(argv[2]);
  if (!net::EnsureEnetInitialized()) return 1;
  Hoarders();
  PropertyHoarder();
  SlotHolders();
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
