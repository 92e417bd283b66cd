#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/backend/api_router.h"
#include "services/backend/backend_service.h"
#include "services/backend/embedded_transport.h"
#include "services/backend/http_server.h"
#include "services/backend/http_transport.h"
#include "services/backend/sqlite_store.h"

namespace backend::testing {

enum class TransportKind { kEmbedded, kHttp };

inline std::string KindName(TransportKind kind) {
  return kind == TransportKind::kEmbedded ? "Embedded" : "Http";
}

// A temporary folder removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() /
           ("brontel-backend-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A real service on a real SQLite file, reached in-process or over HTTP on loopback.
class ServiceStack {
 public:
  // The operator's key for sending notifications through the HTTP interface.
  static constexpr const char* kPushSenderKey = "test-operator-push-key";

  ServiceStack(TransportKind kind, const std::filesystem::path& dbFile) {
    BackendServiceConfig config;
    config.nowMs = [this] { return clockMs.load(); };
    config.pushSenderKey = kPushSenderKey;
    embedded_ = std::make_shared<EmbeddedTransport>(dbFile, config);
    if (kind == TransportKind::kEmbedded) {
      transport = embedded_;
      return;
    }
    router_ = std::make_unique<ApiRouter>(embedded_->service());
    server_ = std::make_unique<HttpServer>(*router_);
    port = server_->Bind("127.0.0.1", 0);
    serverThread_ = std::thread([this] { server_->Listen(); });
    transport = std::make_shared<HttpTransport>("http://127.0.0.1:" + std::to_string(port), 5);
  }
  ~ServiceStack() {
    transport.reset();  // closes the kept-alive connection so the server stops at once
    if (server_) {
      server_->Stop();
      serverThread_.join();
    }
  }

  struct Reply {
    int status;
    nlohmann::json body;
  };
  Reply Call(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
             const std::string& token = "") {
    return CallRaw(method, path, body.is_null() ? std::string() : body.dump(), token);
  }
  Reply CallRaw(const std::string& method, const std::string& path, const std::string& body,
                const std::string& token = "") {
    const ApiReply r = transport->Call(ApiRequest{method, path, body, token});
    return Reply{r.status, nlohmann::json::parse(r.body, nullptr, false)};
  }

  // The service behind either transport, for what only the operator does (sending notifications).
  BackendService& service() { return embedded_->service(); }

  std::atomic<std::int64_t> clockMs{1'798'000'000'000};
  std::shared_ptr<Transport> transport;
  int port = 0;

 private:
  std::shared_ptr<EmbeddedTransport> embedded_;
  std::unique_ptr<ApiRouter> router_;
  std::unique_ptr<HttpServer> server_;
  std::thread serverThread_;
};

}  // namespace backend::testing
