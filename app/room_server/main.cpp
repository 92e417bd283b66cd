// brontel-room-server: the room server of online play over ENet.
//   brontel-room-server [--bind ADDR] [--port 5055] [--set LIMIT=VALUE]...
// Binds the loopback address unless told otherwise; --port 0 picks a free port. --set changes one of the
// server's limits (docs/security.md lists them). Stops on SIGINT or SIGTERM.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "services/net/enet_server.h"
#include "services/net/room_server.h"

namespace {

// The type that a signal handler may write and the main loop may read.
volatile std::sig_atomic_t gStop = 0;

// Only sets the flag, since printing or shutting down is not allowed inside a signal handler; main
// does both after its loop.
void OnSignal(int) {
  gStop = 1;
}

// Stamps lines in UTC and flushes each one, so output sent to a pipe or file appears at once. The
// room server logs through it too.
void PrintLine(const std::string& line) {
  std::time_t t = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::gmtime(&t));
  std::printf("%s %s\n", stamp, line.c_str());
  std::fflush(stdout);
}

// Returns the exit status, so main can end with `return Usage()`.
int Usage() {
  std::fprintf(stderr,
               "usage: brontel-room-server [--bind ADDR] [--port PORT] [--set LIMIT=VALUE]...\nlimits:");
  for (const std::string& key : net::ServerSettings::Keys()) std::fprintf(stderr, " %s", key.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bind = "127.0.0.1";
  long port = 5055;
  net::ServerSettings settings;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option given last without its value fails this test and ends in the usage text.
    if ((arg == "--bind" || arg == "--port" || arg == "--set") && i + 1 < argc) {
      std::string value = argv[++i];
      if (arg == "--set") {
        // Splits at the first '=', so "a=b=c" sets "a" to "b=c".
        std::size_t eq = value.find('=');
        engine::Status set = eq == std::string::npos
                                 ? engine::Status::Fail(net::kBadSettings, "--set takes LIMIT=VALUE")
                                 : settings.Set(value.substr(0, eq), value.substr(eq + 1));
        if (!set) {
          std::fprintf(stderr, "brontel-room-server: %s\n", set.message().c_str());
          return Usage();
        }
      } else if (arg == "--bind") {
        bind = value;
      } else {
        char* end = nullptr;
        port = std::strtol(value.c_str(), &end, 10);
        // Trailing characters such as in "50x" are refused, and the range check makes the later
        // cast to 16 bits lossless.
        if (*end != '\0' || port < 0 || port > 65535) return Usage();
      }
    } else {
      return Usage();
    }
  }

  // Checked after all the options are read, so the limits are judged as a whole and not after each
  // --set.
  if (engine::Status usable = settings.Validate(); !usable) {
    std::fprintf(stderr, "brontel-room-server: bad settings: %s\n", usable.message().c_str());
    return 1;
  }
  // Declared before the server that is built on it, and so destroyed after it.
  net::RoomServer logic(settings, PrintLine);
  net::EnetServer server(logic);
  if (engine::Status started = server.Start(bind, static_cast<std::uint16_t>(port)); !started) {
    std::fprintf(stderr, "brontel-room-server: %s\n", started.message().c_str());
    return 1;
  }

  // Installed once the server has started; until then a signal has its usual effect on the
  // process.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // Asks the server for its port, because with --port 0 the requested number is not the one in
  // use.
  PrintLine("listening on " + bind + ":" + std::to_string(server.port()));
  // A steady clock, so changing the system time does not disturb the milliseconds handed to
  // Service.
  auto start = std::chrono::steady_clock::now();
  while (!gStop) {
    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                   .count();
    server.Service(5, now);
  }
  PrintLine("stopping: " + std::to_string(logic.roomCount()) + " rooms, " +
            std::to_string(logic.peerCount()) + " connections");
  return 0;
}
