#pragma once

#include <cstddef>

#include "services/backend/api_message.h"
#include "services/backend/backend_service.h"

namespace backend {

// The backend's JSON interface over a service: routes a request to the service and writes its reply. Any
// input, however malformed, gets a reply with an error code; nothing a client sends can stop the router.
class ApiRouter {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr int kMaxJsonDepth = 16;

  // `service` is borrowed and must outlive the router.
  explicit ApiRouter(BackendService& service) : service_(service) {}

  ApiReply Handle(const ApiRequest& request);

  // Builds the reply for an error; the HTTP status follows the code's three digits.
  static ApiReply ErrorReply(const Error& error);

 private:
  ApiReply Route(const ApiRequest& request);

  BackendService& service_;
};

}  // namespace backend
