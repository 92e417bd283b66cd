#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "services/backend/api_router.h"

namespace engine {
class Settings;
}

namespace backend {

// What one client may hold of the server. Requests are read by a single thread that waits on every
// connection at once, so a slow sender costs a buffer and a slot, never a worker; a worker is taken only
// by a request that has fully arrived.
struct HttpServerConfig {
  int workers = 16;
  int listenBacklog = 1024;
  int maxConnections = 1024;
  int maxConnectionsPerAddress = 32;
  // From a request's first byte to its last body byte.
  int requestDeadlineMs = 10000;
  // A connection with no request under way (new, or between requests) is closed after this.
  int keepAliveIdleMs = 5000;
  // A reply that the client does not take within this is dropped with its connection.
  int writeTimeoutMs = 10000;
  std::size_t maxHeaderBytes = 16 * 1024;

  // Keys "backendServer.<member>"; absent keys keep the defaults.
  static HttpServerConfig FromSettings(const engine::Settings& settings);
  // Empty when the config is usable.
  std::string Validate() const;
};

// Serves a router over HTTP/1.1 with JSON bodies. Listen blocks until Stop; Stop may be called from any
// thread.
class HttpServer {
 public:
  // `router` is borrowed and must outlive the server.
  explicit HttpServer(ApiRouter& router, HttpServerConfig config = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the address; port 0 picks a free one. Returns the port, or -1 when the address cannot be bound.
  int Bind(const std::string& address, int port);
  // Serves until Stop; false when it could not serve.
  bool Listen();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
