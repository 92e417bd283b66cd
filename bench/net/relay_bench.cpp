// Relay throughput and overload of the room server over ENet on loopback, beside a raw ENet fan-out relay (a
// packet from one peer sent on to the other seven) as the reference.
//
// Eight members in one room; each frame a member sends one unreliable packet with the state of its two views
// and, every fourth frame, a reliable packet with a shot call for the others, so both relays carry the same
// message mix. The relay serves on its own thread pinned to one core; messagesPerSecond counts messages
// delivered to recipients per second of that thread's CPU time, so a shared machine's idle and waiting time
// does not enter it.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "services/net/enet_server.h"
#include "services/net/enet_transport.h"
#include "services/net/message.h"
#include "services/net/room_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMembers = 8;
constexpr int kViewsPerMember = 2;
constexpr int kShotEvery = 4;  // frames
constexpr double kMessagesPerFrame = kViewsPerMember + 1.0 / kShotEvery;

std::vector<std::uint8_t> Encode(const std::vector<net::Message>& ms) {
  std::vector<std::uint8_t> out;
  for (const auto& m : ms) net::EncodeMessage(m, out);
  return out;
}

// ---- the relay under test, on its own pinned thread

// Idle time of each CPU so far, from /proc/stat (empty when it cannot be read).
std::vector<long long> IdleTicks() {
  std::vector<long long> idle;
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (!f) return idle;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    int cpu = -1;
    long long user, nice, system, idleTicks;
    if (std::sscanf(line, "cpu%d %lld %lld %lld %lld", &cpu, &user, &nice, &system, &idleTicks) != 5)
      continue;
    if (cpu >= static_cast<int>(idle.size())) idle.resize(static_cast<std::size_t>(cpu) + 1, 0);
    idle[static_cast<std::size_t>(cpu)] = idleTicks;
  }
  std::fclose(f);
  return idle;
}

// The CPUs the process may use, read once before any thread is pinned, and the one of them the relay gets:
// the idlest over a short look, since the machine may be shared.
struct Cpus {
  cpu_set_t all;
  int relay = 0;
  Cpus() {
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    const std::vector<long long> before = IdleTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<long long> after = IdleTicks();
    long long best = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &all)) continue;
      const auto i = static_cast<std::size_t>(cpu);
      const long long idle = i < before.size() && i < after.size() ? after[i] - before[i] : 0;
      if (idle >= best) best = idle, relay = cpu;
    }
  }
};

const Cpus& TheCpus() {
  static const Cpus cpus;
  return cpus;
}

// The relay's thread runs on its CPU alone; every other thread keeps off it.
void PinCurrentThread(bool relay) {
  const Cpus& cpus = TheCpus();
  cpu_set_t set = cpus.all;
  if (relay) {
    CPU_ZERO(&set);
    CPU_SET(cpus.relay, &set);
  } else if (CPU_COUNT(&set) > 1) {
    CPU_CLR(cpus.relay, &set);
  }
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

class Relay {
 public:
  virtual ~Relay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t port() const { return port_; }
  bool ok() const { return port_ != 0; }
  virtual bool speaksRoomProtocol() const = 0;
  // CPU seconds the relay's thread has used.
  double CpuSeconds() const {
    timespec t{};
    clockid_t clock;
    if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0)
      return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

 protected:
  void Run() {
    thread_ = std::thread([this] {
      PinCurrentThread(true);
      Serve();
    });
  }
  virtual void Serve() = 0;

  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::thread thread_;  // mutable: its native handle names the CPU clock read
};

// The reference: every packet a peer sends goes to every other peer as one shared ENet packet.
class RawFanoutRelay : public Relay {
 public:
  RawFanoutRelay() {
    net::EnsureEnetInitialized();
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, "127.0.0.1");
    host_ = enet_host_create(&bind, 64, 2, 0, 0);
    if (!host_) return;
    host_->maximumPacketSize = net::ServerSettings{}.maxPacketBytes;
    ENetAddress actual;
    enet_socket_get_address(host_->socket, &actual);
    port_ = actual.port;
    Run();
  }
  ~RawFanoutRelay() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (host_) enet_host_destroy(host_);
  }
  bool speaksRoomProtocol() const override { return false; }

 private:
  void Serve() override {
    while (!stop_) {
      ENetEvent e;
      int wait = 1;
      while (enet_host_service(host_, &e, static_cast<enet_uint32>(wait)) > 0) {
        wait = 0;
        if (e.type == ENET_EVENT_TYPE_CONNECT) peers_.push_back(e.peer);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) std::erase(peers_, e.peer);
        if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
        ENetPacket* out =
            enet_packet_create(e.packet->data, e.packet->dataLength,
                               e.packet->flags & ENET_PACKET_FLAG_RELIABLE ? ENET_PACKET_FLAG_RELIABLE
                                                                           : ENET_PACKET_FLAG_UNSEQUENCED);
        for (ENetPeer* peer : peers_)
          if (peer != e.peer) enet_peer_send(peer, e.channelID, out);
        if (out->referenceCount == 0) enet_packet_destroy(out);
        enet_packet_destroy(e.packet);
      }
      enet_host_flush(host_);
    }
  }

  ENetHost* host_ = nullptr;
  std::vector<ENetPeer*> peers_;
};

net::ServerSettings RelaySettings() {
  net::ServerSettings s;
  // The per-connection rate limits hold a real client far below what one core relays.
  s.rpc = {100000000, 100000000};
  s.streams = {100000000, 100000000};
  return s;
}

class RoomServerRelay : public Relay {
 public:
  explicit RoomServerRelay(const net::ServerSettings& settings = RelaySettings())
      : logic_(settings,
               [](const std::string& line) {
                 // BRONTEL_BENCH_LOG=1 shows the server's log.
                 if (std::getenv("BRONTEL_BENCH_LOG")) std::fprintf(stderr, "%s\n", line.c_str());
               }),
        server_(logic_) {
    if (!server_.Start("127.0.0.1", 0)) return;
    port_ = server_.port();
    Run();
  }
  ~RoomServerRelay() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool speaksRoomProtocol() const override { return true; }

 private:
  void Serve() override {
    const auto start = Clock::now();
    while (!stop_)
      server_.Service(1, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }

  net::RoomServer logic_;
  net::EnetServer server_;
};

// ---- the members

// What a member received: a state (view 0 or 1) or a shot call (view kViewsPerMember) of a sender's frame.
struct Receipt {
  std::uint8_t recipient = 0;
  std::uint8_t sender = 0;
  std::uint8_t view = 0;
  std::uint32_t seq = 0;
  std::int64_t sentUs = 0;
  std::int64_t receivedUs = 0;
};

struct Member {
  int index = 0;  // 0..7; the room gives it actor index + 1
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false;
  bool joined = false;
  bool closed = false;
  std::uint32_t frames = 0;  // frames sent, the next frame's sequence number
  std::uint32_t shots = 0;   // shot calls sent
  std::vector<std::int64_t> frameSentUs;
  std::vector<Receipt> inbox;  // kept by the member's own thread
  std::vector<net::Message> scratch;

  explicit Member(int i, std::uint16_t port) : index(i) {
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    host->maximumPacketSize = net::ServerSettings{}.maxPacketBytes;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer = enet_host_connect(host, &address, 2, 0);
  }
  ~Member() { enet_host_destroy(host); }

  std::int32_t actor() const { return index + 1; }

  void Send(const std::vector<std::uint8_t>& bytes, bool reliable) {
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    if (enet_peer_send(peer, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
  }

  // Queues one frame: the state of both views, and every kShotEvery frames a shot call. Service or
  // enet_host_flush sends it.
  void SendFrame(std::int64_t nowUs) {
    const std::uint32_t seq = frames++;
    frameSentUs.push_back(nowUs);
    // One tick of the member's views, as a device sends it: each state a compact 24 bytes (position, yaw,
    // health and the like), the first eight the frame's number and send time, so receipts can be told apart.
    net::Message tick;
    tick.type = net::MsgType::Stream;
    for (int v = 0; v < kViewsPerMember; ++v) {
      net::ViewState view;
      view.viewId = actor() * 1000 + 1 + v;
      view.bytes.assign(24, static_cast<std::uint8_t>(seq));
      const std::int32_t stamp[2] = {static_cast<std::int32_t>(seq), static_cast<std::int32_t>(nowUs)};
      std::memcpy(view.bytes.data(), stamp, sizeof stamp);
      tick.states.push_back(std::move(view));
    }
    Send(Encode({tick}), false);
    if (seq % kShotEvery == 0) {
      net::Message shot;
      shot.type = net::MsgType::Rpc;
      shot.viewId = actor() * 1000 + 1;
      shot.target = net::RpcTarget::Others;
      shot.name = "CmdShoot";
      shot.args = {net::Value(std::vector<std::int16_t>{1234, -567}), net::Value(std::int16_t{271}),
                   net::Value(std::vector<std::int32_t>{static_cast<std::int32_t>(shots++),
                                                        static_cast<std::int32_t>(nowUs)})};
      Send(Encode({shot}), true);
    }
  }

  // Services the host; returns the frame messages received.
  int Service(std::int64_t nowUs) {
    int received = 0;
    ENetEvent e;
    while (enet_host_service(host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      scratch.clear();
      (void)net::DecodePacket({e.packet->data, e.packet->dataLength}, {}, scratch);
      enet_packet_destroy(e.packet);
      for (const net::Message& m : scratch) received += Take(m, nowUs);
    }
    return received;
  }

 private:
  int Take(const net::Message& m, std::int64_t nowUs) {
    using net::MsgType;
    if (m.type == MsgType::Joined) joined = true;
    if (m.type == MsgType::Stream || m.type == MsgType::StreamEvent) {
      int taken = 0;
      for (const net::ViewState& view : m.states) {
        if (view.bytes.size() < 8) continue;
        std::int32_t stamp[2];
        std::memcpy(stamp, view.bytes.data(), sizeof stamp);
        inbox.push_back(Receipt{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(view.viewId / 1000 - 1),
                                static_cast<std::uint8_t>(view.viewId % 1000 - 1), static_cast<std::uint32_t>(stamp[0]),
                                stamp[1], nowUs});
        ++taken;
      }
      return taken;
    }
    if ((m.type != MsgType::Rpc && m.type != MsgType::RpcEvent) || m.args.empty()) return 0;
    const auto* stamp = m.args.back().GetIf<std::vector<std::int32_t>>();
    if (!stamp || stamp->size() != 2) return 0;
    inbox.push_back(Receipt{static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(m.viewId / 1000 - 1),
                            static_cast<std::uint8_t>(kViewsPerMember), static_cast<std::uint32_t>((*stamp)[0]),
                            (*stamp)[1], nowUs});
    return 1;
  }
};

class Load {
 public:
  explicit Load(Relay& relay) : relay_(relay), epoch_(Clock::now()) {
    for (int i = 0; i < kMembers; ++i) members_.push_back(std::make_unique<Member>(i, relay.port()));
  }
  std::int64_t NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch_).count();
  }

  // Connects every member and, for the room server, puts them in one room in order, so member i is actor
  // i + 1. False when that does not happen within a few seconds.
  bool Start() {
    const std::int64_t deadline = NowUs() + 5000000;
    for (auto& m : members_) {
      while (!m->connected && NowUs() < deadline) ServiceAll();
      if (!relay_.speaksRoomProtocol()) continue;
      net::Message hello;
      hello.type = net::MsgType::Hello;
      hello.code = net::kProtocolVersion;
      hello.name = "1.0";
      hello.text = "member";
      net::Message join;
      join.type = m->index == 0 ? net::MsgType::CreateRoom : net::MsgType::JoinRandom;
      join.maxPlayers = kMembers;
      m->Send(Encode({hello, join}), true);
      enet_host_flush(m->host);
      while (!m->joined && NowUs() < deadline) ServiceAll();
    }
    // Let the join announcements reach everyone before anything is measured.
    for (std::int64_t until = NowUs() + 100000; NowUs() < until;) ServiceAll();
    for (auto& m : members_)
      if (!m->connected || (relay_.speaksRoomProtocol() && !m->joined)) return false;
    return true;
  }

  // One closed-loop round: each member in turn sends a frame and waits until the others have it (at most
  // 50 ms, for a lost datagram), so the relay handles one packet at a time, as with players whose frames do
  // not line up, and no relay gains from packets that happen to arrive together. Returns the messages
  // delivered.
  int Round() {
    int received = 0;
    for (auto& m : members_) {
      const std::int64_t now = NowUs();
      const int expected = (kMembers - 1) * (kViewsPerMember + (m->frames % kShotEvery == 0 ? 1 : 0));
      m->SendFrame(now);
      enet_host_flush(m->host);
      int got = 0;
      for (const std::int64_t until = now + 50000; got < expected && NowUs() < until;) got += ServiceAll();
      received += got;
    }
    return received;
  }

  int ServiceAll() {
    int received = 0;
    const std::int64_t now = NowUs();
    for (auto& m : members_) received += m->Service(now);
    return received;
  }

  std::vector<std::unique_ptr<Member>>& members() { return members_; }

 private:
  Relay& relay_;
  Clock::time_point epoch_;
  std::vector<std::unique_ptr<Member>> members_;
};

// Closed-loop rounds; the time reported is the relay thread's CPU time.
void RunRelayThroughput(benchmark::State& state, Relay& relay) {
  PinCurrentThread(false);
  if (!relay.ok()) return state.SkipWithError("relay did not start");
  Load load(relay);
  if (!load.Start()) return state.SkipWithError("members did not connect and join");
  for (int i = 0; i < 200; ++i) load.Round();  // warm-up
  double delivered = 0, cpu = 0;
  for (auto _ : state) {
    const double before = relay.CpuSeconds();
    delivered += load.Round();
    const double used = relay.CpuSeconds() - before;
    cpu += used;
    state.SetIterationTime(used);
  }
  state.counters["messagesPerSecond"] = cpu > 0 ? delivered / cpu : 0;
}

void BM_RawEnetFanout8(benchmark::State& state) {
  RawFanoutRelay relay;
  RunRelayThroughput(state, relay);
}
BENCHMARK(BM_RawEnetFanout8)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RoomServerRelay8(benchmark::State& state) {
  RoomServerRelay relay;
  RunRelayThroughput(state, relay);
}
BENCHMARK(BM_RoomServerRelay8)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

struct PacedResult {
  double offered = 0;  // messages sent per second
  double serverCpuShare = 0;
  double newestStateLatencyP99Ms = 0;
  double reliableDelivered = 0, unreliableDelivered = 0;  // fractions
};

// The members send `messagesPerSecond` between them for `sendUs`, paced, from threads of their own, and go on
// receiving for `drainUs` more. The newest-state latency: for each state sent and each recipient, the time
// until that recipient holds that state or a newer one of the same view.
PacedResult Paced(Load& load, Relay& relay, double messagesPerSecond, std::int64_t sendUs,
                  std::int64_t drainUs) {
  const double framesPerSecond = messagesPerSecond / kMessagesPerFrame / kMembers;
  const auto periodUs = std::max<std::int64_t>(1, static_cast<std::int64_t>(1e6 / framesPerSecond));
  std::vector<std::uint32_t> firstFrame, firstShot;
  for (auto& m : load.members()) {
    m->inbox.clear();
    firstFrame.push_back(m->frames), firstShot.push_back(m->shots);
  }
  const std::int64_t start = load.NowUs(), stop = start + sendUs, end = stop + drainUs;
  // Frames due together leave in one datagram, as a client's do when it falls behind.
  const double cpuStart = relay.CpuSeconds();
  constexpr int kThreads = kMembers;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      PinCurrentThread(false);
      std::vector<Member*> mine;
      std::vector<std::int64_t> due;
      for (int i = t; i < kMembers; i += kThreads) {
        mine.push_back(load.members()[static_cast<std::size_t>(i)].get());
        due.push_back(start + periodUs * i / kMembers);  // spread over the period
      }
      for (std::int64_t now = load.NowUs(); now < end; now = load.NowUs()) {
        for (std::size_t k = 0; k < mine.size(); ++k) {
          while (now < stop && due[k] <= now) {
            mine[k]->SendFrame(now);
            due[k] += periodUs;
          }
          mine[k]->Service(now);
        }
      }
    });
  }
  while (load.NowUs() < stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double cpuStop = relay.CpuSeconds();
  for (auto& t : threads) t.join();

  std::vector<double> latencies;
  double statesSent = 0, statesGot = 0, shotsSent = 0, shotsGot = 0, sent = 0;
  for (auto& recipient : load.members()) {
    for (auto& sender : load.members()) {
      if (sender == recipient) continue;
      const auto s = static_cast<std::size_t>(sender->index);
      statesSent += kViewsPerMember * double(sender->frames - firstFrame[s]);
      shotsSent += double(sender->shots - firstShot[s]);
      std::vector<bool> shotSeen(sender->shots, false);
      std::vector<std::pair<std::uint32_t, std::int64_t>> got[kViewsPerMember];  // frame, received
      for (const Receipt& r : recipient->inbox) {
        if (r.sender != sender->index) continue;
        if (r.view == kViewsPerMember) {
          if (r.seq >= firstShot[s] && r.seq < shotSeen.size() && !shotSeen[r.seq]) {
            shotSeen[r.seq] = true;
            ++shotsGot;
          }
        } else if (r.seq >= firstFrame[s]) {
          got[r.view].push_back({r.seq, r.receivedUs});
          ++statesGot;
        }
      }
      for (auto& view : got) {
        std::sort(view.begin(), view.end());
        // The earliest arrival of each frame's state or of a newer one.
        for (std::size_t i = view.size(); i-- > 1;)
          view[i - 1].second = std::min(view[i - 1].second, view[i].second);
        for (std::uint32_t seq = firstFrame[s]; seq < sender->frames; ++seq) {
          auto it = std::lower_bound(view.begin(), view.end(), std::make_pair(seq, std::int64_t{-1}));
          const std::int64_t held = it == view.end() ? end : it->second;
          latencies.push_back(static_cast<double>(held - sender->frameSentUs[seq]) / 1000.0);
        }
      }
    }
  }
  for (auto& m : load.members()) {
    const auto i = static_cast<std::size_t>(m->index);
    sent += kViewsPerMember * double(m->frames - firstFrame[i]) + double(m->shots - firstShot[i]);
  }
  PacedResult r;
  r.offered = sent / (static_cast<double>(sendUs) * 1e-6);
  r.serverCpuShare = (cpuStop - cpuStart) / (static_cast<double>(sendUs) * 1e-6);
  r.newestStateLatencyP99Ms = Percentile(latencies, 0.99);
  r.reliableDelivered = shotsSent > 0 ? shotsGot / shotsSent : 0;
  r.unreliableDelivered = statesSent > 0 ? statesGot / statesSent : 0;
  return r;
}

// The room server's capacity is found first, on a server that keeps every state (its pending states capped
// only by the packet limit, so shedding them does not count against it): the offered load rises by steps
// from what it relays one packet at a time until it delivers under 98 % of the states or their p99 latency
// passes 20 ms (twice in a row). Then a server with the default settings gets twice the last rate that was
// kept up with.
// BRONTEL_OVERLOAD_CAPACITY=N takes N messages per second as the capacity instead, to compare builds at one
// load.
void BM_RoomServerOverload(benchmark::State& state) {
  PinCurrentThread(false);
  const char* given = std::getenv("BRONTEL_OVERLOAD_CAPACITY");
  for (auto _ : state) {
    double capacity = given ? std::atof(given) : 0;
    if (capacity <= 0) {
      net::ServerSettings keepAll = RelaySettings();
      keepAll.maxPendingUnreliableBytes = keepAll.maxPacketBytes;
      RoomServerRelay relay(keepAll);
      Load load(relay);
      if (!relay.ok() || !load.Start()) return state.SkipWithError("members did not connect and join");
      double delivered = 0;
      const double cpuBefore = relay.CpuSeconds();
      for (const std::int64_t until = load.NowUs() + 500000; load.NowUs() < until;) delivered += load.Round();
      capacity = delivered / (kMembers - 1) / (relay.CpuSeconds() - cpuBefore);
      // A step that fails is run once more before the search ends, so one hiccup of a shared machine does not
      // end it.
      for (int step = 0, failures = 0; step < 16 && failures < 2; ++step) {
        const PacedResult r = Paced(load, relay, capacity * 1.5, 500000, 200000);
        if (r.unreliableDelivered < 0.98 || r.newestStateLatencyP99Ms > 20) {
          ++failures;
        } else {
          capacity = r.offered;
          failures = 0;
        }
      }
    }
    RoomServerRelay relay;
    Load load(relay);
    if (!relay.ok() || !load.Start()) return state.SkipWithError("members did not connect and join");
    const PacedResult r = Paced(load, relay, 2 * capacity, 3000000, 2000000);
    state.counters["capacityMessagesPerSecond"] = capacity;
    state.counters["offeredMessagesPerSecond"] = r.offered;
    state.counters["serverCpuShare"] = r.serverCpuShare;
    state.counters["newestStateLatencyP99Ms"] = r.newestStateLatencyP99Ms;
    state.counters["reliableDeliveredFraction"] = r.reliableDelivered;
    state.counters["unreliableDeliveredFraction"] = r.unreliableDelivered;
  }
}
BENCHMARK(BM_RoomServerOverload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
