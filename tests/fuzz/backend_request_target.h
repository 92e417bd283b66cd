#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/backend/api_router.h"
#include "services/backend/sqlite_store.h"

namespace backend::fuzz {

// One request of the backend's JSON interface from arbitrary bytes: a method, then the path and the session
// token each up to a newline, then the body. Handled on a fresh in-memory store through the router's public
// entry point; every reply must be a status and a JSON body, whatever came in.
inline void CheckBackendRequest(const std::uint8_t* data, std::size_t size) {
  static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};
  std::string_view in(reinterpret_cast<const char*>(data), size);
  ApiRequest request;
  request.method = kMethods[in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 4];
  if (!in.empty()) in.remove_prefix(1);
  auto line = [&in] {
    std::size_t nl = in.find('\n');
    std::string_view part = in.substr(0, nl);
    in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
    return std::string(part);
  };
  request.path = line();
  request.sessionToken = line();
  request.body = std::string(in);

  SqliteStore store(":memory:");
  if (!store.IsOpen()) std::abort();
  BackendService service(store, BackendServiceConfig{});
  ApiRouter router(service);
  const ApiReply reply = router.Handle(request);
  if (reply.status < 200 || reply.status > 599) std::abort();
  if (!nlohmann::json::accept(reply.body)) std::abort();
}

}  // namespace backend::fuzz
