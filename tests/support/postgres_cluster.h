#pragma once

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace backend::testing {

// A throwaway PostgreSQL server for one test process: a cluster made with initdb in a temporary folder,
// started with pg_ctl on a free loopback port on first use and stopped by `Shutdown` (the tests' global
// environment in service_stack.h, or the benchmark's end). As root, the
// server runs as the unprivileged user "nobody" (PostgreSQL refuses to run as root). Without the server
// binaries `Available` is false and `Why` names the package to install.
class PostgresCluster {
 public:
  static PostgresCluster& Shared() {
    static PostgresCluster cluster;
    return cluster;
  }

  bool Available() {
    std::call_once(started_, [this] { Start(); });
    return running_;
  }
  const std::string& Why() const { return why_; }
  // Whether the server binaries are there at all (a cluster that fails to start then is a failure, not a
  // skip).
  bool Installed() const { return !bin_.empty(); }

  // A connection URL (with the password) of an empty database of its own.
  std::string NewDatabase() {
    const std::string name = "t" + std::to_string(++databases_);
    PGconn* admin = PQconnectdb(Url("postgres").c_str());
    PGresult* r = PQexec(admin, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(admin);
    return ok ? Url(name) : std::string();
  }
  std::string Url(const std::string& database) const {
    return "postgresql://brontel:" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
  }
  const std::string& Password() const { return password_; }

  // Stops and starts the server (a database that goes away and comes back).
  bool Stop() { return Ctl({"stop", "-m", "fast"}); }
  bool Restart() { return Ctl({"start", "-o", ServerOptions()}); }

  void Shutdown() {
    if (running_) Stop();
    running_ = false;
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      dir_.clear();
    }
  }

 private:
  PostgresCluster() = default;

  static std::filesystem::path FindBinaries() {
    std::filesystem::path best;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      const auto bin = entry.path() / "bin";
      if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl") &&
          (best.empty() || bin > best)) {
        best = bin;
      }
    }
    return best;
  }

  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
  }

  // Runs a server program (as "nobody" when we are root), its output going to the cluster's log.
  bool RunTool(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (::geteuid() == 0) argv = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    argv.push_back((bin_ / tool).string());
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir_ / "tools.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string ServerOptions() const {
    // Durability is not what these tests check: skipping the flushes keeps each start and test quick.
    return "-p " + std::to_string(port_) +
           " -c listen_addresses=127.0.0.1 -c unix_socket_directories='' -c fsync=off -c "
           "synchronous_commit=off"
           " -c full_page_writes=off -c max_connections=200";
  }

  bool Ctl(std::vector<std::string> args) {
    std::vector<std::string> all = {
        "-D", (dir_ / "data").string(), "-l", (dir_ / "server.log").string(), "-w", "-t", "60"};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool("pg_ctl", all);
  }

  void Start() {
    bin_ = FindBinaries();
    if (bin_.empty()) {
      why_ =
          "PostgreSQL server not installed (no initdb/pg_ctl under /usr/lib/postgresql/*/bin): install the "
          "Debian "
          "package postgresql (scripts/setup-deps does)";
      return;
    }
    char pattern[] = "/tmp/brontel-pg-XXXXXX";
    if (!::mkdtemp(pattern)) {
      why_ = "cannot make a folder for the test cluster";
      return;
    }
    dir_ = pattern;
    std::random_device rd;
    for (int i = 0; i < 4; ++i) password_ += std::to_string(rd());
    { std::ofstream(dir_ / "password") << password_ << "\n"; }
    if (::geteuid() == 0) {
      if (const passwd* nobody = ::getpwnam("nobody")) {
        for (const auto& p : {dir_, dir_ / "password"}) {
          if (::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            why_ = "cannot hand the folder to nobody";
        }
      }
    }
    if (!RunTool("initdb",
                 {"-D", (dir_ / "data").string(), "-U", "brontel", "--pwfile=" + (dir_ / "password").string(),
                  "--auth=scram-sha-256", "-E", "UTF8", "--locale=C", "-N"})) {
      why_ = "initdb failed; see " + (dir_ / "tools.log").string();
      return;
    }
    for (int tries = 0; tries < 3 && !running_; ++tries) {
      port_ = FreePort();
      running_ = Ctl({"start", "-o", ServerOptions()});
    }
    if (!running_) why_ = "the test PostgreSQL server did not start; see " + (dir_ / "server.log").string();
  }

  std::once_flag started_;
  bool running_ = false;
  std::string why_;
  std::filesystem::path bin_;
  std::filesystem::path dir_;
  std::string password_;
  int port_ = 0;
  std::atomic<int> databases_{0};
};

}  // namespace backend::testing
