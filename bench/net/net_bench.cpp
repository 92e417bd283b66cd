// Room server costs: calls relayed per second by the logic with eight members in a room; round trips over
// ENet on loopback, raw echo and through the room server side by side; bytes of one shot call.

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "services/net/enet_server.h"
#include "services/net/enet_transport.h"
#include "services/net/message.h"
#include "services/net/room_server.h"

namespace {

constexpr int kMembers = 8;

std::vector<std::uint8_t> Encode(const std::vector<net::Message>& ms) {
  std::vector<std::uint8_t> out;
  for (const auto& m : ms) net::EncodeMessage(m, out);
  return out;
}

net::Message Hello() {
  net::Message m;
  m.type = net::MsgType::Hello;
  m.code = net::kProtocolVersion;
  m.name = "1.0";
  m.text = "bench";
  return m;
}

net::Message Join(bool create) {
  net::Message m;
  m.type = create ? net::MsgType::CreateRoom : net::MsgType::JoinRandom;
  m.maxPlayers = kMembers;
  return m;
}

// The call a shot makes: muzzle x and z in tenths, and the turret yaw.
net::Message ShotCall() {
  net::Message m;
  m.type = net::MsgType::Rpc;
  m.viewId = 1001;
  m.target = net::RpcTarget::AllViaServer;
  m.name = "CmdShoot";
  m.args = {net::Value(std::vector<std::int16_t>{1234, -567}), net::Value(std::int16_t{271})};
  return m;
}

net::ServerSettings BenchSettings() {
  net::ServerSettings s;
  s.rpc = {100000000, 100000000};
  s.maxPlayersPerRoom = kMembers;
  return s;
}

void BM_RelayLogic(benchmark::State& state) {
  net::RoomServer server(BenchSettings());
  std::vector<net::OutPacket> out;
  for (net::PeerId p = 1; p <= kMembers; ++p) {
    server.OnConnect(p, p, "bench", 0);
    server.OnReceive(p, Encode({Hello(), Join(p == 1)}), 0);
  }
  server.TakeOutgoing(out);
  const auto call = Encode({ShotCall()});
  std::int64_t now = 0;
  for (auto _ : state) {
    server.OnReceive(1, call, ++now / 1000);
    out.clear();
    server.TakeOutgoing(out);
    benchmark::DoNotOptimize(out.data());
    for (const auto& p : out)
      for (net::PeerId to : p.peers) server.OnDelivered(to, p.bytes.size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelayLogic);

// ENet clients of one process, serviced on the benchmark thread.
struct EnetClient {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  explicit EnetClient(std::uint16_t port) {
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer = enet_host_connect(host, &address, 2, 0);
  }
  ~EnetClient() { enet_host_destroy(host); }
  // Services once; returns the number of packets received (their bytes in last).
  int Service(std::vector<std::uint8_t>* last = nullptr, bool* connected = nullptr) {
    int packets = 0;
    ENetEvent e;
    while (enet_host_service(host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT && connected) *connected = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        ++packets;
        if (last) last->assign(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
      }
    }
    return packets;
  }
  void Send(const std::vector<std::uint8_t>& bytes) {
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
  bool WaitConnected() {
    bool connected = false;
    for (int i = 0; i < 100000 && !connected; ++i) Service(nullptr, &connected);
    return connected;
  }
};

void BM_EnetRawEcho(benchmark::State& state) {
  net::EnsureEnetInitialized();
  ENetAddress bind{};
  enet_address_set_host(&bind, "127.0.0.1");
  bind.port = 0;
  ENetHost* server = enet_host_create(&bind, 4, 2, 0, 0);
  std::atomic<bool> stop{false};
  std::thread echo([&] {
    while (!stop) {
      ENetEvent e;
      while (enet_host_service(server, &e, 1) > 0) {
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          enet_peer_send(e.peer, 0,
                         enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(e.packet);
          enet_host_flush(server);
        }
      }
    }
  });
  EnetClient client(server->address.port);
  if (!client.WaitConnected()) state.SkipWithError("no connection");
  const auto call = Encode({ShotCall()});
  for (auto _ : state) {
    client.Send(call);
    while (client.Service() == 0) {
    }
  }
  stop = true;
  echo.join();
  enet_host_destroy(server);
}
BENCHMARK(BM_EnetRawEcho)->UseRealTime();

// One member's shot call through the room server back to itself, with seven more members receiving it.
void BM_EnetRelayRoundTrip(benchmark::State& state) {
  net::EnsureEnetInitialized();
  net::RoomServer logic(BenchSettings());
  net::EnetServer server(logic);
  if (engine::Status started = server.Start("127.0.0.1", 0); !started) {
    state.SkipWithError(started.message().c_str());
    return;
  }
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    auto start = std::chrono::steady_clock::now();
    while (!stop) {
      auto now =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      server.Service(1, now.count());
    }
  });
  std::vector<std::unique_ptr<EnetClient>> members;
  for (int i = 0; i < kMembers; ++i) {
    members.push_back(std::make_unique<EnetClient>(server.port()));
    if (!members.back()->WaitConnected()) state.SkipWithError("no connection");
    members.back()->Send(Encode({Hello(), Join(i == 0)}));
    for (int k = 0; k < 100000 && members.back()->Service() == 0; ++k) {
    }
  }
  // Joins and entries announced to earlier members are not part of the measurement.
  for (int k = 0; k < 1000; ++k)
    for (auto& m : members) m->Service();
  const auto call = Encode({ShotCall()});
  for (auto _ : state) {
    members[0]->Send(call);
    while (members[0]->Service() == 0) {
      for (std::size_t i = 1; i < members.size(); ++i) members[i]->Service();
    }
  }
  state.SetItemsProcessed(state.iterations());
  stop = true;
  serving.join();
}
BENCHMARK(BM_EnetRelayRoundTrip)->UseRealTime();

void BM_ShotCallBytes(benchmark::State& state) {
  net::Message event = ShotCall();
  event.type = net::MsgType::RpcEvent;
  event.actor = 1;
  event.time = 123456789;
  std::size_t up = 0, down = 0;
  for (auto _ : state) {
    up = Encode({ShotCall()}).size();
    down = Encode({event}).size();
    benchmark::DoNotOptimize(up + down);
  }
  // The message bytes; ENet adds its command header and the protocol header of the datagram it shares.
  state.counters["bytes_client_to_server"] = static_cast<double>(up);
  state.counters["bytes_server_to_member"] = static_cast<double>(down);
}
BENCHMARK(BM_ShotCallBytes);

}  // namespace

BENCHMARK_MAIN();
