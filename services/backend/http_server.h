#pragma once

#include <memory>
#include <string>

#include "services/backend/api_router.h"

namespace httplib {
class Server;
}

namespace backend {

// Serves a router over HTTP/JSON. Listen blocks until Stop; Stop may be called from any thread.
class HttpServer {
 public:
  // `router` is borrowed and must outlive the server.
  explicit HttpServer(ApiRouter& router);
  ~HttpServer();

  // Binds the address; port 0 picks a free one. Returns the port, or -1 when the address cannot be bound.
  int Bind(const std::string& address, int port);
  // Serves until Stop; false when it could not serve.
  bool Listen();
  void Stop();

 private:
  ApiRouter& router_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace backend
