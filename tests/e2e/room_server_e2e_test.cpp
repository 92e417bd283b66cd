#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "services/net/enet_transport.h"
#include "support/sim_fixture.h"

namespace simtest {
namespace {

// brontel-room-server on a port the system picks; its output is read line by line.
class ServerProcess {
 public:
  ServerProcess() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execl(BRONTEL_ROOM_SERVER_PATH, BRONTEL_ROOM_SERVER_PATH, "--port", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    std::string line;
    while (ReadLine(line)) {
      auto at = line.find("listening on 127.0.0.1:");
      if (at != std::string::npos) {
        port_ = static_cast<std::uint16_t>(std::stoi(line.substr(at + 23)));
        break;
      }
    }
  }
  ~ServerProcess() {
    if (pid_ > 0 && !stopped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  std::uint16_t port() const { return port_; }

  // Sends SIGTERM; returns the exit status and the rest of the output.
  int Stop(std::string& rest) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    stopped_ = true;
    std::string line;
    while (ReadLine(line)) rest += line + "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // A generous bound only against a hang; nothing depends on how fast lines come.
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    while (true) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      if (read(fd_, &c, 1) != 1) return !line.empty();
      if (c == '\n') return true;
      line += c;
    }
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  bool stopped_ = false;
};

// A bare ENet peer of the room server, speaking the protocol by hand.
struct RawEnetPeer {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  explicit RawEnetPeer(std::uint16_t port) {
    if (!net::EnsureEnetInitialized()) return;
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) return;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer = enet_host_connect(host, &address, 2, 0);
  }
  ~RawEnetPeer() {
    if (host) enet_host_destroy(host);
  }
  RawEnetPeer(const RawEnetPeer&) = delete;
  RawEnetPeer& operator=(const RawEnetPeer&) = delete;
  void Send(std::vector<std::uint8_t> bytes) {
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  void Send(const std::vector<net::Message>& ms) {
    std::vector<std::uint8_t> bytes;
    for (const auto& m : ms) net::EncodeMessage(m, bytes);
    Send(std::move(bytes));
  }
};

// Real devices over ENet: worlds stepped in a loop, with a short pause so the sockets get their traffic.
struct OverEnet : ::testing::Test {
  ServerProcess server;
  std::vector<std::unique_ptr<engine::World>> worlds;

  engine::World& Add(const std::string& name) {
    engine::WorldConfig config;
    config.name = name;
    worlds.push_back(std::make_unique<engine::World>(config));
    engine::World& w = *worlds.back();
    engine::World::Scope scope(w);
    AddContent(w);
    net::NetworkClient& client = net::NetworkClient::Of(w);
    client.SetNickName(name);
    client.settings().serverPort = server.port();
    return w;
  }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      for (auto& w : worlds) {
        engine::World::Scope scope(*w);
        w->Step(0.01f);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  void Step(int frames) {
    StepUntil([] { return false; }, frames);
  }
  net::NetworkClient& C(engine::World& w) { return net::NetworkClient::Of(w); }
  void JoinAndCall() {
    engine::World& a = Add("a");
    engine::World& b = Add("b");
    for (auto* w : {&a, &b}) {
      engine::World::Scope scope(*w);
      ASSERT_TRUE(C(*w).ConnectUsingSettings());
      ASSERT_TRUE(StepUntil([&] { return C(*w).inRoom(); })) << w->name() << " not in a room";
    }
    ASSERT_TRUE(StepUntil([&] { return C(a).playerList().size() == 2; }));
    {
      engine::World::Scope scope(b);
      ManagerView(b).RPC("Order", net::RpcTarget::AllViaServer, std::int32_t{42});
    }
    ASSERT_TRUE(StepUntil([&] { return !ManagerOf(a).orders.empty() && !ManagerOf(b).orders.empty(); }));
    EXPECT_EQ(ManagerOf(a).orders, ManagerOf(b).orders);
    EXPECT_EQ(ManagerOf(a).orders[0], std::make_pair(std::int32_t{42}, std::int32_t{2}));
    EXPECT_EQ(C(b).masterClient().nickName(), "a");
  }
};

TEST_F(OverEnet, JoinAndCallThroughTheRoomServer) {
  ASSERT_NE(server.port(), 0);
  JoinAndCall();
}

TEST_F(OverEnet, GarbageAndTruncatedMessagesHarmNobodyElse) {
  ASSERT_NE(server.port(), 0);
  // Datagrams that are not ENet at all.
  int sock = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server.port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 50; ++i) {
    std::vector<std::uint8_t> junk(static_cast<std::size_t>(1 + i * 7), static_cast<std::uint8_t>(i * 37));
    sendto(sock, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(sock);
  // A real ENet peer that sends a hello cut short: the server closes it.
  RawEnetPeer raw(server.port());
  ASSERT_NE(raw.peer, nullptr);
  bool connected = false, dropped = false;
  for (int i = 0; i < 2000 && !dropped; ++i) {
    ENetEvent event;
    while (enet_host_service(raw.host, &event, 2) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        connected = true;
        net::Message hello;
        hello.type = net::MsgType::Hello;
        hello.code = net::kProtocolVersion;
        hello.name = "1.0";
        hello.text = "mallory";
        std::vector<std::uint8_t> bytes;
        net::EncodeMessage(hello, bytes);
        bytes.resize(bytes.size() - 3);
        raw.Send(bytes);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(event.packet);
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        dropped = true;
      }
    }
  }
  EXPECT_TRUE(connected);
  EXPECT_TRUE(dropped);
  // Well-behaved clients are still served.
  JoinAndCall();
}

// A member flooding its room with buffered calls of ~50 KB, as fast as the call rate lets it: the room keeps
// no more than its byte budget, the flooder is closed and told why, and the other members play on.
TEST_F(OverEnet, AFloodOfLargeBufferedCallsEndsWithTheFlooderClosed) {
  ASSERT_NE(server.port(), 0);
  JoinAndCall();
  RawEnetPeer raw(server.port());
  ASSERT_NE(raw.peer, nullptr);
  net::Message call;
  call.type = net::MsgType::Rpc;
  call.viewId = 3001;
  call.target = net::RpcTarget::OthersBuffered;
  call.name = "Hoard";
  for (int i = 0; i < 4; ++i)
    call.args.emplace_back(std::vector<engine::Vector3>(1024, engine::Vector3{1, 2, 3}));
  bool joined = false;
  int sent = 0, refusals = 0;
  enet_uint32 closedWith = 0;
  bool closed = false;
  const auto start = std::chrono::steady_clock::now();
  while (!closed && sent < 2048 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    ENetEvent event;
    while (enet_host_service(raw.host, &event, 1) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        net::Message hello;
        hello.type = net::MsgType::Hello;
        hello.code = net::kProtocolVersion;
        hello.name = "1.0";
        hello.text = "hoarder";
        net::Message join;
        join.type = net::MsgType::JoinRandom;
        raw.Send({hello, join});
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        std::vector<net::Message> in;
        (void)net::DecodePacket({event.packet->data, event.packet->dataLength}, {}, in);
        for (const auto& m : in) {
          joined = joined || m.type == net::MsgType::Joined;
          if (m.type == net::MsgType::OpFailed && m.code2 == static_cast<int>(net::ErrorCode::TooLarge))
            ++refusals;
        }
        enet_packet_destroy(event.packet);
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        closed = true;
        closedWith = event.data;
      }
    }
    if (joined && !closed) {
      for (int i = 0; i < 4; ++i, ++sent) raw.Send({call});  // about 200 a second
      Step(10);
    }
  }
  EXPECT_TRUE(closed) << sent << " calls sent";
  EXPECT_EQ(closedWith, static_cast<enet_uint32>(net::CloseReason::Flooding));
  EXPECT_GT(refusals, 0);
  EXPECT_LT(sent, 400);
  // The two members are still in their room and still reach each other.
  engine::World& a = *worlds[0];
  engine::World& b = *worlds[1];
  ASSERT_TRUE(StepUntil([&] { return C(a).playerList().size() == 2; }));
  ManagerOf(a).orders.clear();
  {
    engine::World::Scope scope(b);
    ManagerView(b).RPC("Order", net::RpcTarget::AllViaServer, std::int32_t{7});
  }
  EXPECT_TRUE(StepUntil([&] { return !ManagerOf(a).orders.empty(); }));
  EXPECT_TRUE(C(a).inRoom() && C(b).inRoom());
}

TEST(RoomServerProcess, StopsCleanlyOnSigterm) {
  ServerProcess server;
  ASSERT_NE(server.port(), 0);
  std::string rest;
  EXPECT_EQ(server.Stop(rest), 0);
  EXPECT_NE(rest.find("stopping"), std::string::npos) << rest;
}

}  // namespace
}  // namespace simtest
