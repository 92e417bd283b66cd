#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/service_stack.h"

namespace backend::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A raw connection from a chosen loopback address (all of 127/8 reaches the server).
class RawPeer {
 public:
  RawPeer(const char* from, int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~RawPeer() { ::close(fd_); }
  bool Send(const std::string& bytes) {
    return connected_ &&
           ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What the server sent before closing, or nullopt while it keeps the connection open past `waitMs`.
  std::optional<std::string> ReadUntilClosed(int waitMs) {
    std::string got;
    const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return got;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class BackendHttpLimitsTest : public ::testing::Test {
 protected:
  void Start(HttpServerConfig config) {
    router_ = std::make_unique<ApiRouter>(embedded_.service());
    server_ = std::make_unique<HttpServer>(*router_, config);
    port_ = server_->Bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Listen(); });
    client_ = std::make_shared<HttpTransport>("http://127.0.0.1:" + std::to_string(port_), 5);
  }
  void TearDown() override {
    client_.reset();
    if (server_) {
      server_->Stop();
      thread_.join();
    }
  }
  int Find() { return client_->Call(ApiRequest{"POST", "/v1/classes/Ranking/find", "{}", ""}).status; }

  TempDir dir;
  EmbeddedTransport embedded_{dir.path / "backend.sqlite", BackendServiceConfig{}};
  std::unique_ptr<ApiRouter> router_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  std::shared_ptr<HttpTransport> client_;
  int port_ = 0;
};

// Forty peers that each send a byte now and then: they hold no worker, one address gets only its share of
// slots, ordinary requests are answered meanwhile, and every trickler is cut at the request deadline.
TEST_F(BackendHttpLimitsTest, SlowPeersLeaveTheRestServedAndAreCutAtTheDeadline) {
  HttpServerConfig config;
  config.workers = 2;
  config.maxConnectionsPerAddress = 32;
  config.requestDeadlineMs = 1500;
  Start(config);

  std::vector<std::unique_ptr<RawPeer>> slow;
  for (int i = 0; i < 40; ++i) {
    slow.push_back(std::make_unique<RawPeer>("127.0.0.2", port_));
    slow.back()->Send("P");
  }
  for (int round = 0; round < 5; ++round) {
    for (auto& peer : slow) peer->Send("O");             // a byte every 200 ms: under any per-read timeout
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Find(), 200);  // within the client's 5 s, with 2 workers
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }

  int refused = 0, cut = 0;
  for (auto& peer : slow) {
    const auto got = peer->ReadUntilClosed(4000);
    ASSERT_TRUE(got.has_value()) << "a trickling peer was kept past its deadline";
    if (got->find(" 503 ") != std::string::npos) ++refused;
    if (got->empty()) ++cut;
  }
  EXPECT_EQ(refused, 8);  // past the 32 slots of their address
  EXPECT_EQ(cut, 32);
  EXPECT_EQ(Find(), 200);
}

// The server closes kept-alive connections that stay idle; the client's next call opens a new one.
TEST_F(BackendHttpLimitsTest, IdleConnectionsCloseAndClientsReconnect) {
  HttpServerConfig config;
  config.keepAliveIdleMs = 100;
  Start(config);
  EXPECT_EQ(Find(), 200);
  RawPeer idle("127.0.0.1", port_);
  const auto closed = idle.ReadUntilClosed(3000);
  ASSERT_TRUE(closed.has_value());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Find(), 200);
}

// One connection carries any number of requests, also sent before their answers are read, until the client
// asks to close it.
TEST_F(BackendHttpLimitsTest, OneConnectionCarriesEveryRequestUntilTheClientCloses) {
  Start(HttpServerConfig{});
  const std::string find = "POST /v1/classes/Ranking/find HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}";
  std::string requests;
  constexpr int kRequests = 40;
  for (int i = 0; i < kRequests; ++i) requests += find;
  requests += "GET /v1/nowhere HTTP/1.1\r\nConnection: close\r\n\r\n";
  RawPeer peer("127.0.0.1", port_);
  ASSERT_TRUE(peer.Send(requests));
  const auto got = peer.ReadUntilClosed(5000);
  ASSERT_TRUE(got.has_value());
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (auto at = got->find(text); at != std::string::npos; at = got->find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("HTTP/1.1 200 OK\r\n"), kRequests);
  EXPECT_EQ(count("Connection: keep-alive"), kRequests);
  EXPECT_EQ(count("HTTP/1.1 404 Not Found\r\n"), 1);
}

TEST_F(BackendHttpLimitsTest, OversizedHeadersAndBodiesAreRefused) {
  Start(HttpServerConfig{});
  RawPeer headers("127.0.0.1", port_);
  headers.Send("GET /v1/classes/Ranking/x HTTP/1.1\r\nX-Pad: " + std::string(20 * 1024, 'a'));
  const auto tooLong = headers.ReadUntilClosed(3000);
  ASSERT_TRUE(tooLong.has_value());
  EXPECT_NE(tooLong->find(" 431 "), std::string::npos);

  RawPeer body("127.0.0.1", port_);
  body.Send("POST /v1/login HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n{");
  const auto tooBig = body.ReadUntilClosed(3000);
  ASSERT_TRUE(tooBig.has_value());
  EXPECT_NE(tooBig->find("E413001"), std::string::npos);

  RawPeer chunked("127.0.0.1", port_);
  chunked.Send("POST /v1/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n");
  const auto refusedChunks = chunked.ReadUntilClosed(3000);
  ASSERT_TRUE(refusedChunks.has_value());
  EXPECT_NE(refusedChunks->find(" 501 "), std::string::npos);
  EXPECT_EQ(Find(), 200);
}

}  // namespace
}  // namespace backend::testing
