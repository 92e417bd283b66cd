// Wire bytes of an online match: two devices of the client's main job, each on its own thread and played by
// its autopilot, meet through the real room server over ENet on loopback. Counted on each device's ENet host
// while both are in the match (map loaded, the peer in the room, no result yet) and reported per player and
// simulated second at IP level: ENet's datagrams with their protocol headers plus 28 bytes of UDP and IPv4
// headers each. Counters: upBytesPerSecond, downBytesPerSecond, datagramsPerSecondUp (and ...Down), the
// mean of the two devices; masterUpBytesPerSecond, the room master's alone; matchSeconds, the span counted.
// The match runs at the client job's online pace under --fast (four times the wall clock); the server and
// ENet keep the wall clock, and the server relays each datagram as it comes, so the pace changes little.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "client/client_job.h"
#include "client/client_options.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/network/game_manager.h"
#include "services/net/enet_server.h"
#include "services/net/network_client.h"
#include "services/net/room_server.h"

namespace {

constexpr double kIpUdpHeaderBytes = 28.0;
// Sign-in and the wait for the peer keep to the wall clock; the match then runs at four times it.
constexpr int kFrameBudget = 60 * 100;

struct DeviceTraffic {
  net::TransportTraffic first;
  net::TransportTraffic last;
  long long frames = 0;  // frames of the match between the two samples
  std::string result;
};

bool InMatch(engine::World& world) {
  engine::World::Scope scope(world);
  net::NetworkClient& client = net::NetworkClient::Of(world);
  brontel::GameManager* game = brontel::GameManager::instance.get().get();
  return game != nullptr && game->localPlayer.get() != nullptr && !game->gameOver && client.inRoom() &&
         client.currentRoom()->playerCount() >= 2;
}

void PlayDevice(const engine::Settings& settings, const std::filesystem::path& dataDir, std::uint64_t seed,
                std::atomic<bool>* inRoom, DeviceTraffic& out) {
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::WorldConfig config;
  config.name = "device";
  config.dataDir = dataDir;
  config.seed = seed;
  config.applicationId = settings.GetString("application.id", config.applicationId);
  engine::World world(config);
  if (std::getenv("BRONTEL_BENCH_LOG") != nullptr)
    world.log().SetSink([seed](const engine::LogEntry& entry) {
      std::printf("[%llu %s] %s\n", static_cast<unsigned long long>(seed), engine::ToString(entry.level),
                  entry.text.c_str());
      std::fflush(stdout);
    });
  engine::World::Scope scope(world);
  brontel::app::ClientOptions options;
  options.mode = brontel::app::ClientMode::Online;
  options.fast = true;
  options.quiet = true;
  options.frames = kFrameBudget;
  options.dataDir = dataDir;
  options.seed = seed;
  brontel::app::ClientJob job(world, settings, options);
  bool sampling = false;
  job.SetFrameObserver([&](long long) {
    net::NetworkClient& client = net::NetworkClient::Of(world);
    if (inRoom != nullptr && client.inRoom()) inRoom->store(true);
    if (!InMatch(world)) return;
    const net::TransportTraffic now = client.traffic();
    if (!sampling) {
      sampling = true;
      out.first = now;
      return;
    }
    out.last = now;
    ++out.frames;
  });
  job.Start();
  std::string error;
  if (!job.SignIn(error)) {
    out.result = "sign-in failed: " + error;
    if (inRoom != nullptr) inRoom->store(true);
    return;
  }
  out.result = job.PlayMatch(1).result;
  if (inRoom != nullptr) inRoom->store(true);
}

void BM_OnlineMatchWireBytes(benchmark::State& state) {
  std::string error;
  auto settings = engine::Settings::LoadFile(BRONTEL_DEFAULT_SETTINGS, &error);
  if (!settings) {
    state.SkipWithError(error.c_str());
    return;
  }
  net::RoomServer logic;
  net::EnetServer server(logic);
  if (engine::Status started = server.Start("127.0.0.1", 0); !started) {
    state.SkipWithError(started.message().c_str());
    return;
  }
  settings->ApplyOverride("roomServer.port=" + std::to_string(server.port()));
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    const auto start = std::chrono::steady_clock::now();
    while (!stop) {
      const auto now =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      server.Service(1, now.count());
    }
  });
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("brontel-wire-bench-" + std::to_string(::getpid()));
  DeviceTraffic a, b;
  for (auto _ : state) {
    std::atomic<bool> aInRoom{false};
    // The second device presses multiplayer once the first one's room exists, so it joins that room.
    std::thread first([&] { PlayDevice(*settings, base / "a", 1, &aInRoom, a); });
    while (!aInRoom) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::thread second([&] { PlayDevice(*settings, base / "b", 2, nullptr, b); });
    first.join();
    second.join();
  }
  stop = true;
  serving.join();
  std::filesystem::remove_all(base);
  if (a.frames == 0 || b.frames == 0) {
    state.SkipWithError(("the devices never shared a match (" + a.result + ", " + b.result + ")").c_str());
    return;
  }
  auto rate = [](const DeviceTraffic& d, bool up) {
    const double bytes = up ? double(d.last.bytesSent - d.first.bytesSent)
                            : double(d.last.bytesReceived - d.first.bytesReceived);
    const double datagrams = up ? double(d.last.datagramsSent - d.first.datagramsSent)
                                : double(d.last.datagramsReceived - d.first.datagramsReceived);
    const double seconds = double(d.frames) * brontel::app::ClientJob::kFrameSeconds;
    return std::pair{(bytes + kIpUdpHeaderBytes * datagrams) / seconds, datagrams / seconds};
  };
  // Per player: the mean of the two devices (the master client also writes the bots' states).
  state.counters["upBytesPerSecond"] = (rate(a, true).first + rate(b, true).first) / 2.0;
  state.counters["downBytesPerSecond"] = (rate(a, false).first + rate(b, false).first) / 2.0;
  state.counters["datagramsPerSecondUp"] = (rate(a, true).second + rate(b, true).second) / 2.0;
  state.counters["datagramsPerSecondDown"] = (rate(a, false).second + rate(b, false).second) / 2.0;
  state.counters["masterUpBytesPerSecond"] = rate(a, true).first;
  state.counters["matchSeconds"] = double(a.frames) * brontel::app::ClientJob::kFrameSeconds;
  state.SetLabel(a.result + "/" + b.result);
}
BENCHMARK(BM_OnlineMatchWireBytes)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
