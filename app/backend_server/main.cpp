// brontel-backend: the mobile backend service for online play, over HTTP/JSON.
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/platform/settings.h"
#include "services/backend/api_router.h"
#include "services/backend/backend_service.h"
#include "services/backend/http_server.h"
#include "services/backend/sqlite_store.h"
#include "services/backend/store_copy.h"
#include "services/backend/store_factory.h"

namespace {

constexpr long kMaxClockOffsetDays = 36500;

int Usage() {
  std::fprintf(
      stderr,
      "usage: brontel-backend [--bind ADDR] [--port P] [--store sqlite:FILE | --store postgresql://...]\n"
      "                       [--db FILE] [--config SETTINGS.json] [--copy-from sqlite:FILE]\n"
      "                       [--clock-offset-days N]\n");
  return 2;
}

// The exit status when the database cannot be reached at start (sysexits' EX_UNAVAILABLE): a supervisor may
// start the process again later.
constexpr int kExitStoreUnavailable = 69;

}  // namespace

int main(int argc, char** argv) {
  std::string bind = "127.0.0.1";
  int port = 8600;
  std::string storeText;  // --store, or --db as "sqlite:FILE"; else the setting "backend.store"
  std::string copyFrom;
  std::chrono::milliseconds clockOffset{0};
  std::filesystem::path settingsFile = engine::Settings::FindFile(std::filesystem::current_path());
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--bind") {
      bind = argv[++i];
    } else if (arg == "--port") {
      char* end = nullptr;
      const long p = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || p < 0 || p > 65535) return Usage();
      port = static_cast<int>(p);
    } else if (arg == "--db") {
      storeText = std::string("sqlite:") + argv[++i];
    } else if (arg == "--store") {
      storeText = argv[++i];
    } else if (arg == "--copy-from") {
      copyFrom = argv[++i];
    } else if (arg == "--clock-offset-days") {
      // The service's clock some days ahead or back, so a test (or a person) can play "tomorrow" against it.
      char* end = nullptr;
      const long days = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || days < -kMaxClockOffsetDays || days > kMaxClockOffsetDays) return Usage();
      clockOffset = std::chrono::hours(24 * days);
    } else if (arg == "--config") {
      settingsFile = argv[++i];
    } else {
      return Usage();
    }
  }

  // SIGINT and SIGTERM are taken by a thread of their own (sigwait), so stopping the server never runs inside
  // a signal handler. The mask is set before any other thread starts, so every thread inherits it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Limits come from the settings file's "backendService" and "backendServer" parts (and BRONTEL_ variables).
  engine::Settings settings;
  if (!settingsFile.empty()) {
    std::string error;
    auto loaded = engine::Settings::LoadFile(settingsFile, &error);
    if (!loaded) {
      std::fprintf(stderr, "brontel-backend: %s\n", error.c_str());
      return 1;
    }
    settings = std::move(*loaded);
  }
  backend::BackendServiceConfig config = backend::BackendServiceConfig::FromSettings(settings);
  // The server hashes passwords in one helper process per core unless the settings say otherwise.
  if (!settings.Has("backendService.hashProcesses"))
    config.hashProcesses = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
  // The operator's key for sending notifications comes from the environment, never the command line, where
  // every local user could read it; without it nobody can send through the HTTP interface.
  if (const char* key = std::getenv("BRONTEL_BACKEND_PUSH_KEY"); key != nullptr) config.pushSenderKey = key;
  if (clockOffset.count() != 0) {
    config.nowMs = [clockOffset] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 (std::chrono::system_clock::now() + clockOffset).time_since_epoch())
          .count();
    };
  }
  const backend::HttpServerConfig serverConfig = backend::HttpServerConfig::FromSettings(settings);
  for (const std::string& problem : {config.Validate(), serverConfig.Validate()}) {
    if (!problem.empty()) {
      std::fprintf(stderr, "brontel-backend: %s\n", problem.c_str());
      return 1;
    }
  }
  if (storeText.empty()) storeText = settings.GetString("backend.store", "sqlite:brontel-backend.sqlite");
  const backend::StoreLocation location = backend::ParseStoreLocation(storeText);
  const std::string shownStore = backend::MaskStoreUrl(storeText);
  // One connection per worker: a request holds at most one at a time.
  backend::OpenedStore opened = backend::OpenStore(location, serverConfig.workers);
  if (!opened.store) {
    std::fprintf(stderr, "brontel-backend: %s\n", opened.error.c_str());
    return location.kind == backend::StoreLocation::Kind::kPostgres ? kExitStoreUnavailable : 1;
  }
  backend::Store& store = *opened.store;
  if (!copyFrom.empty()) {
    const backend::StoreLocation source = backend::ParseStoreLocation(copyFrom);
    if (source.kind != backend::StoreLocation::Kind::kSqlite) {
      std::fprintf(stderr, "brontel-backend: --copy-from takes sqlite:FILE\n");
      return 2;
    }
    backend::SqliteStore from(source.target);
    if (!from.IsOpen()) {
      std::fprintf(stderr, "brontel-backend: cannot open %s: %s\n", source.target.c_str(),
                   from.OpenError().c_str());
      return 1;
    }
    backend::CopyCounts counts;
    if (const std::string problem = backend::CopyStore(from, store, &counts); !problem.empty()) {
      std::fprintf(stderr, "brontel-backend: copy from %s to %s failed: %s\n", source.target.c_str(),
                   shownStore.c_str(), problem.c_str());
      return 1;
    }
    std::printf(
        "brontel-backend: copied %lld users, %lld sessions, %lld records and %lld devices from %s to %s\n",
        static_cast<long long>(counts.users), static_cast<long long>(counts.sessions),
        static_cast<long long>(counts.records), static_cast<long long>(counts.devices), source.target.c_str(),
        shownStore.c_str());
    return 0;
  }
  backend::BackendService service(store, config);
  backend::ApiRouter router(service);
  backend::HttpServer server(router, serverConfig);
  const int bound = server.Bind(bind, port);
  if (bound < 0) {
    std::fprintf(stderr, "brontel-backend: cannot listen on %s:%d\n", bind.c_str(), port);
    return 1;
  }
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  });
  if (bind != "127.0.0.1" && bind != "::1" && bind != "localhost") {
    std::fprintf(stderr,
                 "brontel-backend: warning: plain HTTP on %s; passwords and session tokens cross the network "
                 "unencrypted\n",
                 bind.c_str());
  }
  std::printf("brontel-backend listening on http://%s:%d (database %s; sending notifications %s)\n",
              bind.c_str(), bound, shownStore.c_str(), config.pushSenderKey.empty() ? "off" : "on");
  std::fflush(stdout);
  const bool ok = server.Listen();
  // Listen also ends when serving fails; wake the stopper so it can be joined.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return ok ? 0 : 1;
}
