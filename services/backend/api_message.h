#pragma once

#include <string>

namespace backend {

// The HTTP header that carries `ApiRequest::deviceCredential`.
inline constexpr const char* kDeviceCredentialHeader = "X-Device-Credential";

// One call of the backend's HTTP/JSON interface, the same whether it crosses a socket or stays in-process.
struct ApiRequest {
  std::string method;        // "GET", "POST", "PUT", "DELETE"
  std::string path;          // "/v1/login"
  std::string body;          // JSON text; empty for GET and DELETE
  std::string sessionToken;  // empty when not signed in
  // The device credential from the installation registration; writes of data-store records need it.
  std::string deviceCredential = {};
  // The caller's network address; empty in-process (all such callers count as one local address).
  std::string peerAddress = {};
};

struct ApiReply {
  int status = 200;
  std::string body;  // JSON text: the result, or {"code": ..., "message": ...}
};

}  // namespace backend
