#pragma once

#include <atomic>
#include <cstdlib>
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
#include "services/backend/store_factory.h"
#include "support/postgres_cluster.h"

namespace backend::testing {

enum class TransportKind { kEmbedded, kHttp };

inline std::string KindName(TransportKind kind) {
  return kind == TransportKind::kEmbedded ? "Embedded" : "Http";
}

// Stops the shared cluster once every test of the process has run.
class PostgresClusterEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PostgresCluster::Shared().Shutdown(); }
};

inline ::testing::Environment* const kPostgresClusterEnvironment =
    ::testing::AddGlobalTestEnvironment(new PostgresClusterEnvironment);

enum class StoreKind { kSqlite, kPostgres };

inline std::string StoreName(StoreKind kind) {
  return kind == StoreKind::kSqlite ? "Sqlite" : "Postgres";
}

// Skips (no server installed) or fails (installed, but it would not start; or not installed where
// BRONTEL_REQUIRE_POSTGRES is set, as in CI) a PostgreSQL test that has no server; nothing for SQLite.
#define BRONTEL_REQUIRE_STORE(kind)                                          \
  do {                                                                       \
    if ((kind) == ::backend::testing::StoreKind::kPostgres &&                \
        !::backend::testing::PostgresCluster::Shared().Available()) {        \
      if (!::backend::testing::PostgresCluster::Shared().Installed() &&      \
          !std::getenv("BRONTEL_REQUIRE_POSTGRES"))                          \
        GTEST_SKIP() << ::backend::testing::PostgresCluster::Shared().Why(); \
      FAIL() << ::backend::testing::PostgresCluster::Shared().Why();         \
    }                                                                        \
  } while (0)

// Where a test's store lives: "sqlite:FILE" for SQLite, a fresh database's URL for PostgreSQL (empty when no
// server could be started; BRONTEL_REQUIRE_STORE reports that).
inline std::string TestStoreLocation(StoreKind kind, const std::filesystem::path& sqliteFile) {
  if (kind == StoreKind::kSqlite) return "sqlite:" + sqliteFile.string();
  if (!PostgresCluster::Shared().Available()) return "";
  return PostgresCluster::Shared().NewDatabase();
}

// A store at `location` (a SQLite file in a temporary folder when the location is empty, so that a skipped
// PostgreSQL test still has something to hold).
inline std::unique_ptr<Store> OpenTestStore(const std::string& location,
                                            const std::filesystem::path& fallback) {
  OpenedStore opened =
      OpenStore(ParseStoreLocation(location.empty() ? "sqlite:" + fallback.string() : location), 4);
  EXPECT_TRUE(opened.store) << opened.error;
  if (!opened.store) return std::make_unique<SqliteStore>(fallback);
  return std::move(opened.store);
}

// The suites that run on every transport and store.
struct StackParam {
  TransportKind transport;
  StoreKind store;
};

inline std::vector<StackParam> AllStacks() {
  std::vector<StackParam> all;
  for (StoreKind store : {StoreKind::kSqlite, StoreKind::kPostgres}) {
    for (TransportKind transport : {TransportKind::kEmbedded, TransportKind::kHttp})
      all.push_back({transport, store});
  }
  return all;
}

inline std::string StackName(const ::testing::TestParamInfo<StackParam>& info) {
  return KindName(info.param.transport) + StoreName(info.param.store);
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
    Start(kind);
  }
  // On the parameter's store: the SQLite file `dbFile`, or a fresh PostgreSQL database.
  ServiceStack(const StackParam& param, const std::filesystem::path& dbFile)
      : location(TestStoreLocation(param.store, dbFile)) {
    BackendServiceConfig config;
    config.nowMs = [this] { return clockMs.load(); };
    config.pushSenderKey = kPushSenderKey;
    embedded_ = std::make_shared<EmbeddedTransport>(OpenTestStore(location, dbFile), config);
    Start(param.transport);
  }

  void Start(TransportKind kind) {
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

  // A device of its own, registered as the client does at start; calls go out as this device by default.
  std::string RegisterDevice(const std::string& deviceId = "test-device") {
    const Reply r =
        CallAs("", "POST", "/v1/installations", {{"deviceId", deviceId}, {"applicationId", "test"}});
    return r.body.value("deviceCredential", std::string());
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
    return CallAs(EnsureDevice(), method, path, body, token);
  }
  Reply CallRaw(const std::string& method, const std::string& path, const std::string& body,
                const std::string& token = "") {
    return CallRawAs(EnsureDevice(), method, path, body, token);
  }
  // As the device with `credential` (empty: none).
  Reply CallAs(const std::string& credential, const std::string& method, const std::string& path,
               const nlohmann::json& body = nullptr, const std::string& token = "") {
    return CallRawAs(credential, method, path, body.is_null() ? std::string() : body.dump(), token);
  }
  Reply CallRawAs(const std::string& credential, const std::string& method, const std::string& path,
                  const std::string& body, const std::string& token = "") {
    const ApiReply r = transport->Call(ApiRequest{method, path, body, token, credential});
    return Reply{r.status, nlohmann::json::parse(r.body, nullptr, false)};
  }
  const std::string& EnsureDevice() {
    if (device.empty()) device = RegisterDevice();
    return device;
  }

  // The service behind either transport, for what only the operator does (sending notifications).
  BackendService& service() { return embedded_->service(); }

  std::atomic<std::int64_t> clockMs{1'798'000'000'000};
  std::shared_ptr<Transport> transport;
  int port = 0;
  std::string device;    // the default device's credential, registered on first use
  std::string location;  // the store's location, for a second view of it (empty: the SQLite file given)

 private:
  std::shared_ptr<EmbeddedTransport> embedded_;
  std::unique_ptr<ApiRouter> router_;
  std::unique_ptr<HttpServer> server_;
  std::thread serverThread_;
};

}  // namespace backend::testing
