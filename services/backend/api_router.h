#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "services/backend/api_message.h"
#include "services/backend/backend_service.h"

namespace backend {

// The backend's JSON interface over a service: routes a request to the service and writes its reply. Any
// input, however malformed, gets a reply with an error code; nothing a client sends can stop the router.
// Thread-safe. The reply of a find without a condition (a leaderboard) is kept and given again until a write
// to its class goes through the service, for at most `BackendServiceConfig::findCacheMs`.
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
  ApiReply Find(const ObjectQuery& query);

  struct CachedFind {
    std::uint64_t writes;  // the class's writes when the reply was read
    std::int64_t atMs;
    std::string body;
  };
  // Replies kept at most; past it the cache starts again empty.
  static constexpr std::size_t kMaxCachedFinds = 256;

  BackendService& service_;
  std::mutex cacheMutex_;
  std::unordered_map<std::string, CachedFind> cache_;
};

}  // namespace backend
