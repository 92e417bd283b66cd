#pragma once

#include <string>

namespace backend {

// One call of the backend's HTTP/JSON interface, the same whether it crosses a socket or stays in-process.
struct ApiRequest {
  std::string method;        // "GET", "POST", "PUT", "DELETE"
  std::string path;          // "/v1/login"
  std::string body;          // JSON text; empty for GET and DELETE
  std::string sessionToken;  // empty when not signed in
};

struct ApiReply {
  int status = 200;
  std::string body;  // JSON text: the result, or {"code": ..., "message": ...}
};

}  // namespace backend
