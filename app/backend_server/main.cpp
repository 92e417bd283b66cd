// brontel-backend: the mobile backend service for online play, over HTTP/JSON.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "services/backend/api_router.h"
#include "services/backend/backend_service.h"
#include "services/backend/http_server.h"
#include "services/backend/sqlite_store.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: brontel-backend [--bind ADDR] [--port P] [--db FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bind = "127.0.0.1";
  int port = 8600;
  std::string db = "brontel-backend.sqlite";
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
      db = argv[++i];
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

  backend::SqliteStore store(db);
  if (!store.IsOpen()) {
    std::fprintf(stderr, "brontel-backend: cannot open %s: %s\n", db.c_str(), store.OpenError().c_str());
    return 1;
  }
  backend::BackendServiceConfig config;
  // The operator's key for sending notifications comes from the environment, never the command line, where
  // every local user could read it; without it nobody can send through the HTTP interface.
  if (const char* key = std::getenv("BRONTEL_BACKEND_PUSH_KEY"); key != nullptr) config.pushSenderKey = key;
  if (const std::string problem = config.Validate(); !problem.empty()) {
    std::fprintf(stderr, "brontel-backend: %s\n", problem.c_str());
    return 1;
  }
  backend::BackendService service(store, config);
  backend::ApiRouter router(service);
  backend::HttpServer server(router);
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
              bind.c_str(), bound, db.c_str(), config.pushSenderKey.empty() ? "off" : "on");
  std::fflush(stdout);
  const bool ok = server.Listen();
  // Listen also ends when serving fails; wake the stopper so it can be joined.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return ok ? 0 : 1;
}
