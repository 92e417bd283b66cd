/*
 * Serves the router over HTTP/1.1 with epoll. Listen runs in the caller's thread, which accepts
 * connections and closes overdue ones, while a pool of workers waits on one epoll set for
 * connections with new bytes. A woken worker marks the connection busy, reads it, cuts requests
 * out of its buffer, has the router answer them and writes the replies, then arms the connection
 * again or closes it. One mutex guards the connection table, the per-address counts and the
 * deadlines; the router runs outside it. Bind has to succeed before Listen, and Stop makes Listen
 * return.
 */
#include "services/backend/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/platform/settings.h"

#include <nlohmann/json.hpp>

namespace backend {

namespace {

using nlohmann::json;

// A body over the router's limit is read and dropped up to this, so that the client, still sending, reads
// the refusal instead of a reset connection; past it the connection is just answered and closed.
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

// The steady clock keeps deadlines right when the system's wall clock is set forward or back.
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

// The whole reply in one buffer, for one write.
std::string Encode(const ApiReply& reply, bool keepAlive) {
  const std::string status = std::to_string(reply.status);
  const std::string length = std::to_string(reply.body.size());
  std::string out;
  // Room for the head as well, so that an ordinary reply needs one allocation: a 200 with
  // keep-alive has 93 bytes of head plus the digits of the length.
  out.reserve(120 + reply.body.size());
  out += "HTTP/1.1 ";
  out += status;
  out += ' ';
  out += Reason(reply.status);
  out += "\r\nContent-Type: application/json\r\nContent-Length: ";
  out += length;
  out += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
  out += reply.body;
  return out;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 127 may be, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The result is a view into `text`, empty when there is nothing but spaces and tabs.
std::string_view Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The numeric form of the peer's address without its port, so that all connections from one host
// count together; empty for other address families.
std::string PeerAddress(const sockaddr_storage& peer) {
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
  } else if (peer.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
  }
  return text;
}

// Sends what the socket takes now; for the short refusals and the interim 100 Continue.
void SendNow(int fd, const std::string& data) {
  (void)::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Writes all of `data` on a non-blocking socket within `timeoutMs`.
bool SendAll(int fd, const std::string& data, int timeoutMs) {
  // The deadline is set the first time the socket takes no more and is not moved afterwards, so
  // `timeoutMs` bounds the total waiting, however many small pieces the peer accepts. A reply that
  // fits the socket buffer never reads the clock.
  std::int64_t deadline = 0;
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full socket buffer is the one error worth waiting for; others mean the connection is lost.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    if (deadline == 0) deadline = NowMs() + timeoutMs;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
  return true;
}

struct Connection {
  int fd = -1;
  std::uint64_t id = 0;
  std::string address;
  std::string in;
  // Guarded by the server's lock: the sweep of late connections reads them.
  std::int64_t deadline = 0;
  bool busy = false;  // a worker has it
  // The worker's alone while it has the connection.
  bool started = false;  // a request is under way
  // 100 Continue was already sent for the request under way; the head is parsed again whenever
  // more of the body arrives, and this keeps the interim reply from being repeated.
  bool continued = false;
  std::size_t discard = 0;  // body bytes to drop before answering `refusal`
  ApiReply refusal;
};

// What the bytes read so far call for.
struct Step {
  // kWait is the default, so a plain `return {}` from the parser means that more bytes are needed.
  enum Kind { kWait, kRequest, kRefuse } kind = kWait;
  ApiRequest request;
  bool keepAlive = true;
  ApiReply refusal;
};

Step Refuse(ApiReply reply) {
  Step step;
  step.kind = Step::kRefuse;
  step.refusal = std::move(reply);
  return step;
}

}  // namespace

// The built-in value of each member is passed as the fallback for its "backendServer." key.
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

// A connection is in one of two states. Armed, it waits in the epoll set, and the sweep may close
// it; busy, it belongs to one worker, and the sweep leaves it alone. EPOLLONESHOT makes the
// handover exclusive: after one event the socket stays silent until Rearm, so two workers never
// read the same connection.
struct HttpServer::Impl {
  Impl(ApiRouter& r, HttpServerConfig c) : router(r), config(std::move(c)) {
    stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  }
  ~Impl() {
    for (int fd : {listenFd, stopFd, epollFd}) {
      if (fd >= 0) ::close(fd);
    }
  }

  // Nothing reads the counter back, so the descriptor stays readable and the wake-up reaches every
  // waiting thread, not just one.
  void Wake() {
    if (stopFd >= 0) {
      const std::uint64_t one = 1;
      (void)!::write(stopFd, &one, sizeof one);
    }
  }

  // Workers wait on every idle connection at once; the one woken reads what has arrived, answers a request
  // that is whole and gives the connection back, so a slow sender never holds a worker.
  void Work() {
    for (;;) {
      epoll_event event{};
      const int n = ::epoll_wait(epollFd, &event, 1, -1);
      // The flag is looked at before the event, so a worker woken for a connection during shutdown
      // leaves without starting on it.
      if (stopping) return;
      if (n <= 0 || event.data.u64 == kStopId) continue;
      std::shared_ptr<Connection> c;
      {
        std::lock_guard lock(mutex);
        auto it = connections.find(event.data.u64);
        if (it == connections.end()) continue;  // closed by the sweep meanwhile
        // The copied pointer keeps the Connection alive through Serve, even after closing it has
        // removed it from the table.
        c = it->second;
        c->busy = true;
      }
      Serve(*c);
    }
  }

  void Serve(Connection& c) {
    if (!Read(c)) return Close(c);
    // Goes round once per request already in the buffer. A client may send several without waiting
    // for replies; their bytes would raise no new event, so they must be handled before the
    // connection is armed again.
    for (;;) {
      Step step = TryRequest(c);
      if (step.kind == Step::kWait) return Rearm(c);
      if (step.kind == Step::kRefuse) {
        (void)SendAll(c.fd, Encode(step.refusal, false), config.writeTimeoutMs);
        // After a refusal the rest of the input cannot be relied on to start at a request, so the
        // connection is not kept.
        return Close(c);
      }
      const ApiReply reply = router.Handle(step.request);
      if (!SendAll(c.fd, Encode(reply, step.keepAlive), config.writeTimeoutMs) || !step.keepAlive)
        return Close(c);
      c.continued = false;
      // Bytes left over belong to the next request, which therefore counts as under way.
      c.started = !c.in.empty();
      // A request sent before this reply was read is served at once; otherwise wait for the next.
      if (!c.started) return Rearm(c);
    }
  }

  // Gives the connection back to the epoll set. Deadline and busy flag are settled first, and
  // under the lock, because another worker can be woken as soon as epoll_ctl returns; the caller
  // must not touch the connection afterwards. Bytes that came in since the last read are not
  // missed: arming reports a socket that is already readable.
  void Rearm(Connection& c) {
    std::lock_guard lock(mutex);
    c.deadline = NowMs() + (c.started ? config.requestDeadlineMs : config.keepAliveIdleMs);
    c.busy = false;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.u64 = c.id;
    if (::epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &event) != 0) CloseLocked(c);
  }

  // Forgets the connection; the caller holds `mutex`.
  void CloseLocked(Connection& c) {
    auto count = perAddress.find(c.address);
    // An address goes from the map with its last connection, so the map does not grow with every
    // address ever seen.
    if (count != perAddress.end() && --count->second <= 0) perAddress.erase(count);
    ::close(c.fd);  // also takes it out of the epoll set
    connections.erase(c.id);
  }

  void Close(Connection& c) {
    std::lock_guard lock(mutex);
    CloseLocked(c);
  }

  void Accept() {
    // The listening socket is non-blocking, so this takes all the waiting connections and ends
    // when accept4 has none left.
    for (;;) {
      sockaddr_storage peer{};
      socklen_t size = sizeof peer;
      const int fd =
          ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const std::string address = PeerAddress(peer);
      std::lock_guard lock(mutex);
      const bool full = static_cast<int>(connections.size()) >= config.maxConnections;
      // Indexing the map creates a zero entry for a new address; when the connection is refused,
      // the next line removes it again.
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
      auto c = std::make_shared<Connection>();
      c->fd = fd;
      // Events carry this number and not the descriptor: the system reuses a closed descriptor for
      // a later connection, and a stale event would then hit the wrong one. Numbers are not
      // reused, and an unknown one is ignored in Work.
      c->id = ++lastId;
      c->address = address;
      c->deadline = NowMs() + config.keepAliveIdleMs;  // until its first byte
      connections.emplace(c->id, c);
      epoll_event event{};
      event.events = EPOLLIN | EPOLLONESHOT;
      event.data.u64 = c->id;
      // The connection is in the table before epoll knows it, and the lock is still held, so a
      // worker woken at once waits and then finds it. On failure CloseLocked undoes both the entry
      // and the count.
      if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0) CloseLocked(*c);
    }
  }

  // Reads what has arrived; false when the peer closed or the connection broke.
  bool Read(Connection& c) {
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      // Zero bytes means that the peer has closed its sending side; a would-block error only means
      // that everything was read.
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
      if (n < 0) {
        if (errno == EINTR) continue;
        return true;
      }
      if (!c.started) {
        c.started = true;
        std::lock_guard lock(mutex);
        c.deadline = NowMs() + config.requestDeadlineMs;
      }
      c.in.append(buffer, static_cast<std::size_t>(n));
      // A short read took all there was; the next bytes wake a worker again.
      if (static_cast<std::size_t>(n) < sizeof buffer) return true;
      // Enough for one request and its body: the rest waits in the socket until this one is answered.
      if (c.in.size() > config.maxHeaderBytes + ApiRouter::kMaxBodyBytes) return true;
    }
  }

  // Cuts one request off the front of the buffer. While it is incomplete nothing is removed, and
  // the head is parsed afresh at the next call; the bytes are erased only once head and body are
  // both there.
  Step TryRequest(Connection& c) {
    if (c.discard > 0) {
      // An oversized body is thrown away as it arrives. With 100000 bytes to drop and 30000 in the
      // buffer, 70000 remain and the worker waits for more; at zero the stored refusal is sent.
      const std::size_t dropped = std::min(c.discard, c.in.size());
      c.in.erase(0, dropped);
      c.discard -= dropped;
      if (c.discard == 0) return Refuse(c.refusal);
      return {};
    }
    const std::size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos) {
      // Without this limit a head that never ends would grow the buffer for as long as the client
      // sends.
      if (c.in.size() > config.maxHeaderBytes)
        return Refuse(Refusal(431, "The request headers are too large."));
      return {};
    }
    if (end > config.maxHeaderBytes) return Refuse(Refusal(431, "The request headers are too large."));
    // This view and those cut from it point into `c.in`, so the buffer may be changed only after
    // their last use.
    const std::string_view head(c.in.data(), end);
    // A request without headers has no line break inside the head; find then gives npos, which min
    // turns into the end of the head.
    std::size_t lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace =
        firstSpace == std::string_view::npos ? firstSpace : requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos ||
        requestLine.substr(secondSpace + 1, 5) != "HTTP/") {
      return Refuse(Refusal(400, "The request line could not be read."));
    }
    Step step;
    step.kind = Step::kRequest;
    ApiRequest& request = step.request;
    request.method = requestLine.substr(0, firstSpace);
    const std::string_view target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    // The query string is cut off: "/a?x=1" becomes "/a". Without a question mark the whole target
    // is kept.
    request.path = target.substr(0, target.find('?'));
    request.peerAddress = c.address;
    // HTTP/1.0 closes after a reply unless asked otherwise, later versions stay open; a Connection
    // header below overrides either.
    step.keepAlive = requestLine.substr(secondSpace + 1) != "HTTP/1.0";
    bool expectContinue = false;
    std::optional<std::size_t> length;
    // `lineEnd` stands on the line break before the next header, and the 2 skips it. For "GET /a
    // HTTP/1.1" followed by "Host: x" it starts at 15, the next break is the head's end at 24, and
    // the line is the 7 characters from 17.
    while (lineEnd < head.size()) {
      const std::size_t next = std::min(head.find("\r\n", lineEnd + 2), head.size());
      const std::string_view line = head.substr(lineEnd + 2, next - lineEnd - 2);
      lineEnd = next;
      const auto colon = line.find(':');
      if (colon == std::string_view::npos) return Refuse(Refusal(400, "A request header could not be read."));
      const std::string_view name = line.substr(0, colon);
      const std::string_view value = Trim(line.substr(colon + 1));
      if (SameLetters(name, "content-length")) {
        const std::string digits(value);
        char* stop = nullptr;
        const unsigned long long n = std::strtoull(digits.c_str(), &stop, 10);
        // Text after the digits, as in "12a", is refused. A repeated header passes only with the
        // same number, since two different lengths would leave it unclear where the next request
        // starts.
        if (digits.empty() || *stop != '\0' || (length && *length != n)) {
          return Refuse(Refusal(400, "The Content-Length header could not be read."));
        }
        // The cap keeps the value within size_t when unsigned long long is wider.
        length = static_cast<std::size_t>(std::min<unsigned long long>(n, SIZE_MAX / 2));
      } else if (SameLetters(name, "transfer-encoding")) {
        // The end of such a body cannot be found here, and its bytes would be taken for the next
        // request; the refusal closes the connection instead.
        return Refuse(Refusal(501, "Bodies must be sent with a Content-Length."));
      } else if (SameLetters(name, "connection")) {
        if (SameLetters(value, "close")) step.keepAlive = false;
        if (SameLetters(value, "keep-alive")) step.keepAlive = true;
      } else if (SameLetters(name, "expect")) {
        expectContinue = SameLetters(value, "100-continue");
      } else if (SameLetters(name, "authorization")) {
        // The scheme is compared with its exact letters and its space, seven characters; for other
        // schemes the token is left as it was.
        if (value.substr(0, 7) == "Bearer ") request.sessionToken = value.substr(7);
      } else if (SameLetters(name, kDeviceCredentialHeader)) {
        request.deviceCredential = value;
      }
    }
    // The 4 is the blank line, CR LF CR LF, that ends the head.
    const std::size_t bodyStart = end + 4;
    const std::size_t bodyLength = length.value_or(0);
    // There are two ways to refuse a large body. Above kMaxDrainBytes the answer goes out at once;
    // up to it, the body is dropped first. The refusal is kept in the connection because the rest
    // of the body may take many more reads.
    if (bodyLength > ApiRouter::kMaxBodyBytes) {
      c.refusal =
          ApiRouter::ErrorReply(Error{codes::kBodyTooLarge, "The request body is larger than 64 KiB."});
      if (bodyLength > kMaxDrainBytes) return Refuse(c.refusal);
      // A client that waits for permission would otherwise hold back the very body that is to be
      // dropped. The head is erased next, so this is sent once.
      if (expectContinue) SendNow(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
      c.in.erase(0, bodyStart);
      c.discard = bodyLength;
      // `discard` is now above zero, so this call takes the branch at the top and goes no deeper;
      // it also counts body bytes that came with the head.
      return TryRequest(c);
    }
    if (c.in.size() < bodyStart + bodyLength) {
      if (expectContinue && !c.continued) {
        c.continued = true;
        SendNow(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
      }
      return {};
    }
    request.body = c.in.substr(bodyStart, bodyLength);
    // Whatever follows stays in the buffer as the start of the next request.
    c.in.erase(0, bodyStart + bodyLength);
    return step;
  }

  // Blocks until shutdown and then returns true; false means that it never started, for want of a
  // listening socket, an event descriptor or an epoll set.
  bool Serve() {
    if (listenFd < 0 || stopFd < 0 || epollFd < 0) return false;
    epoll_event stopEvent{};
    stopEvent.events = EPOLLIN;  // level-triggered: once written, it wakes every worker
    stopEvent.data.u64 = kStopId;
    if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, stopFd, &stopEvent) != 0) return false;
    std::vector<std::thread> pool;
    for (int i = 0; i < config.workers; ++i) pool.emplace_back([this] { Work(); });
    // This thread accepts, and closes what is late: a request that has not arrived whole by its deadline, or
    // an idle connection past its time.
    while (!stopping) {
      // Watching stopFd ends the wait at once on Stop; the timeout brings the sweep round even
      // when nobody connects.
      pollfd polled[2] = {{stopFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
      if (::poll(polled, 2, kSweepMs) < 0 && errno != EINTR) break;
      if (polled[1].revents & POLLIN) Accept();
      const std::int64_t now = NowMs();
      std::lock_guard lock(mutex);
      // Collected first and closed afterwards, because CloseLocked erases from the table being
      // walked.
      std::vector<std::shared_ptr<Connection>> late;
      for (const auto& [id, c] : connections) {
        if (!c->busy && c->deadline <= now) late.push_back(c);
      }
      for (const auto& c : late) CloseLocked(*c);
    }
    // Needed when the loop ended through a failed poll: nobody called Stop then, and the workers
    // would wait for ever and block the joins.
    stopping = true;
    Wake();
    // The workers must be gone before the remaining connections are closed, as they may still be
    // writing replies on them.
    for (auto& t : pool) t.join();
    std::lock_guard lock(mutex);
    while (!connections.empty()) CloseLocked(*connections.begin()->second);
    return true;
  }

  // Reserved for the stop event; `lastId` starts here and is raised before use, so the first
  // connection gets 1.
  static constexpr std::uint64_t kStopId = 0;
  // How often deadlines are looked at.
  static constexpr int kSweepMs = 50;

  ApiRouter& router;
  HttpServerConfig config;
  int listenFd = -1;
  int stopFd = -1;
  int epollFd = -1;
  std::atomic<bool> stopping{false};

  std::mutex mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<Connection>> connections;
  std::map<std::string, int> perAddress;
  std::uint64_t lastId = kStopId;
};

HttpServer::HttpServer(ApiRouter& router, HttpServerConfig config)
    : impl_(std::make_unique<Impl>(router, std::move(config))) {}

HttpServer::~HttpServer() = default;

// Resolves the address and listens on the first result that works. Returns the port actually
// bound, which matters for port 0, where the system picks one; -1 when nothing could be bound.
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
    // `fd` is still negative here, so the loop goes on to the next result.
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
  // The earlier listening socket is replaced only now, so a Bind that fails leaves it in use.
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  impl_->listenFd = fd;
  return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

bool HttpServer::Listen() {
  return impl_->Serve();
}

void HttpServer::Stop() {
  // The flag is set before the wake-up, so that a thread woken by it finds the flag already true
  // and does not go back to waiting.
  impl_->stopping = true;
  impl_->Wake();
}

}  // namespace backend
