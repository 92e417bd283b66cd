#include "services/backend/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/platform/settings.h"

namespace backend {

namespace {

using nlohmann::json;

// A body over the router's limit is read and dropped up to this, so that the client, still sending, reads
// the refusal instead of a reset connection; past it the connection is just answered and closed.
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const char* Reason(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 409:
      return "Conflict";
    case 413:
      return "Payload Too Large";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

// A refusal by the HTTP layer itself: the code is the status with "000".
ApiReply Refusal(int status, const std::string& message) {
  return ApiReply{status, json{{"code", "E" + std::to_string(status) + "000"}, {"message", message}}.dump()};
}

std::string Encode(const ApiReply& reply, bool keepAlive) {
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
      "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
  out += reply.body;
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

std::string PeerAddress(const sockaddr_storage& peer) {
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
  }
  return text;
}

// Sends what the socket takes now; for the short refusals written by the reading thread.
void SendNow(int fd, const std::string& data) {
  (void)::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Writes all of `data` on a non-blocking socket within `timeoutMs`.
bool SendAll(int fd, const std::string& data, int timeoutMs) {
  const std::int64_t deadline = NowMs() + timeoutMs;
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
  return true;
}

struct Job {
  int fd;
  std::optional<ApiRequest> request;  // none: `reply` is ready
  ApiReply reply;
  bool keepAlive;
};

struct Returned {
  int fd;
  bool close;
};

struct Connection {
  int fd = -1;
  std::string address;
  std::string in;
  std::int64_t deadline = 0;
  bool busy = false;     // a worker has it
  bool started = false;  // a request is under way
  bool continued = false;
  std::size_t discard = 0;  // body bytes to drop before answering `refusal`
  ApiReply refusal;
};

}  // namespace

HttpServerConfig HttpServerConfig::FromSettings(const engine::Settings& settings) {
  HttpServerConfig c;
  const auto get = [&settings](const char* key, long long value) {
    return settings.GetInt(std::string("backendServer.") + key, value);
  };
  c.workers = static_cast<int>(get("workers", c.workers));
  c.listenBacklog = static_cast<int>(get("listenBacklog", c.listenBacklog));
  c.maxConnections = static_cast<int>(get("maxConnections", c.maxConnections));
  c.maxConnectionsPerAddress = static_cast<int>(get("maxConnectionsPerAddress", c.maxConnectionsPerAddress));
  c.requestDeadlineMs = static_cast<int>(get("requestDeadlineMs", c.requestDeadlineMs));
  c.keepAliveIdleMs = static_cast<int>(get("keepAliveIdleMs", c.keepAliveIdleMs));
  c.writeTimeoutMs = static_cast<int>(get("writeTimeoutMs", c.writeTimeoutMs));
  c.maxHeaderBytes =
      static_cast<std::size_t>(get("maxHeaderBytes", static_cast<long long>(c.maxHeaderBytes)));
  return c;
}

std::string HttpServerConfig::Validate() const {
  if (workers <= 0 || listenBacklog <= 0) return "workers and listen backlog must be positive";
  if (maxConnections <= 0 || maxConnectionsPerAddress <= 0) return "connection limits must be positive";
  if (requestDeadlineMs <= 0 || keepAliveIdleMs <= 0 || writeTimeoutMs <= 0)
    return "time limits must be positive";
  if (maxHeaderBytes < 1024) return "request headers must be allowed at least 1 KiB";
  return {};
}

struct HttpServer::Impl {
  Impl(ApiRouter& r, HttpServerConfig c) : router(r), config(std::move(c)) {
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) wake[0] = wake[1] = -1;
  }
  ~Impl() {
    if (listenFd >= 0) ::close(listenFd);
    for (int fd : wake) {
      if (fd >= 0) ::close(fd);
    }
  }

  void Wake() {
    if (wake[1] >= 0) {
      const char byte = 1;
      (void)!::write(wake[1], &byte, 1);
    }
  }

  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(jobsMutex);
        jobsReady.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      const ApiReply reply = job.request ? router.Handle(*job.request) : job.reply;
      const bool written = SendAll(job.fd, Encode(reply, job.keepAlive), config.writeTimeoutMs);
      {
        std::lock_guard lock(returnedMutex);
        returned.push_back(Returned{job.fd, !written || !job.keepAlive});
      }
      Wake();
    }
  }

  void Dispatch(Connection& c, Job job) {
    c.busy = true;
    {
      std::lock_guard lock(jobsMutex);
      jobs.push_back(std::move(job));
    }
    jobsReady.notify_one();
  }

  void Close(int fd) {
    auto it = connections.find(fd);
    if (it == connections.end()) return;
    auto count = perAddress.find(it->second.address);
    if (count != perAddress.end() && --count->second <= 0) perAddress.erase(count);
    ::close(fd);
    connections.erase(it);
  }

  void Accept() {
    for (;;) {
      sockaddr_storage peer{};
      socklen_t size = sizeof peer;
      const int fd =
          ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const std::string address = PeerAddress(peer);
      const bool full = static_cast<int>(connections.size()) >= config.maxConnections;
      if (full || perAddress[address] >= config.maxConnectionsPerAddress) {
        if (perAddress[address] == 0) perAddress.erase(address);
        SendNow(fd, Encode(Refusal(503, full ? "The server has no free connection; try again soon."
                                             : "Too many connections from this address; try again soon."),
                           false));
        ::close(fd);
        continue;
      }
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ++perAddress[address];
      Connection& c = connections[fd];
      c.fd = fd;
      c.address = address;
      c.deadline = NowMs() + config.keepAliveIdleMs;  // until its first byte
    }
  }

  // Refuses the request on `c` with `reply` and closes the connection once it is sent.
  void Refuse(Connection& c, ApiReply reply) {
    Dispatch(c, Job{c.fd, std::nullopt, std::move(reply), false});
  }

  // Hands a request that has fully arrived to a worker; false when the connection is to be closed.
  void TryRequest(Connection& c) {
    if (c.discard > 0) {
      const std::size_t dropped = std::min(c.discard, c.in.size());
      c.in.erase(0, dropped);
      c.discard -= dropped;
      if (c.discard == 0) Refuse(c, c.refusal);
      return;
    }
    const std::size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (c.in.size() > config.maxHeaderBytes) Refuse(c, Refusal(431, "The request headers are too large."));
      return;
    }
    if (end > config.maxHeaderBytes) return Refuse(c, Refusal(431, "The request headers are too large."));
    std::size_t lineEnd = c.in.find("\r\n");
    const std::string requestLine = c.in.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos ||
        requestLine.compare(secondSpace + 1, 5, "HTTP/") != 0) {
      return Refuse(c, Refusal(400, "The request line could not be read."));
    }
    ApiRequest request;
    request.method = requestLine.substr(0, firstSpace);
    request.path = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    request.path = request.path.substr(0, request.path.find('?'));
    request.peerAddress = c.address;
    const bool http10 = requestLine.compare(secondSpace + 1, 8, "HTTP/1.0") == 0;
    bool keepAlive = !http10;
    bool expectContinue = false;
    std::optional<std::size_t> length;
    while (lineEnd < end) {
      const std::size_t next = c.in.find("\r\n", lineEnd + 2);
      const std::string line = c.in.substr(lineEnd + 2, next - lineEnd - 2);
      lineEnd = next;
      const auto colon = line.find(':');
      if (colon == std::string::npos) return Refuse(c, Refusal(400, "A request header could not be read."));
      const std::string name = Lower(line.substr(0, colon));
      const std::string value = Trim(line.substr(colon + 1));
      if (name == "content-length") {
        char* stop = nullptr;
        const unsigned long long n = std::strtoull(value.c_str(), &stop, 10);
        if (value.empty() || *stop != '\0' || (length && *length != n)) {
          return Refuse(c, Refusal(400, "The Content-Length header could not be read."));
        }
        length = static_cast<std::size_t>(std::min<unsigned long long>(n, SIZE_MAX / 2));
      } else if (name == "transfer-encoding") {
        return Refuse(c, Refusal(501, "Bodies must be sent with a Content-Length."));
      } else if (name == "connection") {
        const std::string token = Lower(value);
        if (token == "close") keepAlive = false;
        if (token == "keep-alive") keepAlive = true;
      } else if (name == "expect") {
        expectContinue = Lower(value) == "100-continue";
      } else if (name == "authorization") {
        if (value.rfind("Bearer ", 0) == 0) request.sessionToken = value.substr(7);
      } else if (name == Lower(kDeviceCredentialHeader)) {
        request.deviceCredential = value;
      }
    }
    const std::size_t bodyStart = end + 4;
    const std::size_t bodyLength = length.value_or(0);
    if (bodyLength > ApiRouter::kMaxBodyBytes) {
      c.refusal =
          ApiRouter::ErrorReply(Error{codes::kBodyTooLarge, "The request body is larger than 64 KiB."});
      if (bodyLength > kMaxDrainBytes) return Refuse(c, c.refusal);
      if (expectContinue) SendNow(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
      c.in.erase(0, bodyStart);
      c.discard = bodyLength;
      return TryRequest(c);
    }
    if (c.in.size() < bodyStart + bodyLength) {
      if (expectContinue && !c.continued) {
        c.continued = true;
        SendNow(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
      }
      return;
    }
    request.body = c.in.substr(bodyStart, bodyLength);
    c.in.erase(0, bodyStart + bodyLength);
    Dispatch(c, Job{c.fd, std::move(request), {}, keepAlive});
  }

  void Read(Connection& c) {
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        return Close(c.fd);
      }
      if (n < 0) break;
      if (!c.started) {
        c.started = true;
        c.deadline = NowMs() + config.requestDeadlineMs;
      }
      c.in.append(buffer, static_cast<std::size_t>(n));
      // Enough for one request and its body: the rest waits in the socket until this one is answered.
      if (c.in.size() > config.maxHeaderBytes + ApiRouter::kMaxBodyBytes) break;
    }
    TryRequest(c);
  }

  void TakeReturned() {
    std::deque<Returned> back;
    {
      std::lock_guard lock(returnedMutex);
      back.swap(returned);
    }
    for (const Returned& r : back) {
      auto it = connections.find(r.fd);
      if (it == connections.end()) continue;
      if (r.close) {
        Close(r.fd);
        continue;
      }
      Connection& c = it->second;
      c.busy = false;
      c.continued = false;
      c.started = !c.in.empty();
      c.deadline = NowMs() + (c.started ? config.requestDeadlineMs : config.keepAliveIdleMs);
      if (c.started) TryRequest(c);
    }
  }

  bool Serve() {
    if (listenFd < 0 || wake[0] < 0) return false;
    std::vector<std::thread> pool;
    for (int i = 0; i < config.workers; ++i) pool.emplace_back([this] { Work(); });
    std::vector<pollfd> polled;
    std::vector<int> order;
    while (!stopping) {
      polled.clear();
      order.clear();
      polled.push_back(pollfd{wake[0], POLLIN, 0});
      polled.push_back(pollfd{listenFd, POLLIN, 0});
      std::int64_t soonest = NowMs() + 1000;
      for (auto& [fd, c] : connections) {
        if (c.busy) continue;
        polled.push_back(pollfd{fd, POLLIN, 0});
        order.push_back(fd);
        soonest = std::min(soonest, c.deadline);
      }
      const int wait = static_cast<int>(std::max<std::int64_t>(0, soonest - NowMs()));
      if (::poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR) break;
      if (polled[0].revents) {
        char sink[256];
        while (::read(wake[0], sink, sizeof sink) > 0) {
        }
        TakeReturned();
      }
      if (polled[1].revents & POLLIN) Accept();
      for (std::size_t i = 0; i < order.size(); ++i) {
        if (!polled[i + 2].revents) continue;
        auto it = connections.find(order[i]);
        if (it != connections.end() && !it->second.busy) Read(it->second);
      }
      // A request that has not arrived whole by its deadline, or an idle connection past its time, ends.
      const std::int64_t now = NowMs();
      std::vector<int> late;
      for (const auto& [fd, c] : connections) {
        if (!c.busy && c.deadline <= now) late.push_back(fd);
      }
      for (int fd : late) Close(fd);
    }
    {
      std::lock_guard lock(jobsMutex);
      stopping = true;
    }
    jobsReady.notify_all();
    for (auto& t : pool) t.join();
    while (!connections.empty()) Close(connections.begin()->first);
    return true;
  }

  ApiRouter& router;
  HttpServerConfig config;
  int listenFd = -1;
  int wake[2] = {-1, -1};
  std::atomic<bool> stopping{false};

  // Owned by the serving thread.
  std::map<int, Connection> connections;
  std::map<std::string, int> perAddress;

  std::mutex jobsMutex;
  std::condition_variable jobsReady;
  std::deque<Job> jobs;
  std::mutex returnedMutex;
  std::deque<Returned> returned;
};

HttpServer::HttpServer(ApiRouter& router, HttpServerConfig config)
    : impl_(std::make_unique<Impl>(router, std::move(config))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& address, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, impl_->config.listenBacklog) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) return -1;
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  impl_->listenFd = fd;
  return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

bool HttpServer::Listen() {
  return impl_->Serve();
}

void HttpServer::Stop() {
  impl_->stopping = true;
  impl_->Wake();
}

}  // namespace backend
