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
  // Replies kept at most, in count and in bytes; past either the cache starts again empty. Larger replies
  // (long lists rather than leaderboards) are not kept.
  static constexpr std::size_t kMaxCachedFinds = 256;
  static constexpr std::size_t kMaxCachedBytes = 4 * 1024 * 1024;
  static constexpr std::size_t kMaxCachedReplyBytes = 64 * 1024;

  BackendService& service_;
  std::mutex cacheMutex_;
  std::unordered_map<std::string, CachedFind> cache_;
  std::size_t cachedBytes_ = 0;
};

}  // namespace backend
