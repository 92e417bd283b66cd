// Backend service costs as a client sees them: the save of a user record and the "Ranking" top ten over
// 100,000 records, in-process and over HTTP on loopback, on each store (pg:0 SQLite, pg:1 PostgreSQL). The
// SQLite file lives in a temporary folder (tmpfs when the machine has one) and the PostgreSQL server is a
// throwaway local cluster without fsync, so these measure the service and its store rather than a disk's
// flush time.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "services/backend/api_router.h"
#include "services/backend/backend_client.h"
#include "services/backend/credentials.h"
#include "services/backend/embedded_transport.h"
#include "services/backend/http_server.h"
#include "services/backend/http_transport.h"
#include "services/backend/sqlite_store.h"
#include "services/backend/store_factory.h"
#include "support/postgres_cluster.h"

namespace {

using backend::ApiRequest;
using nlohmann::json;

constexpr int kRankingRecords = 100'000;

std::filesystem::path TempFolder() {
  const std::filesystem::path shm = "/dev/shm";
  std::error_code ec;
  const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
  std::random_device rd;
  auto dir = base / ("brontel-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

// One service with a signed-up user and the ranking records, reached in-process or over loopback HTTP.
class Fixture {
 public:
  // `location`: a PostgreSQL URL, or empty for a SQLite file of its own. Fixtures on one PostgreSQL database
  // share its records (made once).
  Fixture(bool http, const std::string& location) : dir_(TempFolder()) {
    // Hashing as the server does it: one helper process per core.
    backend::BackendServiceConfig config;
    config.hashProcesses = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (location.empty()) {
      embedded_ = std::make_shared<backend::EmbeddedTransport>(dir_ / "bench.sqlite", config);
    } else {
      backend::OpenedStore opened = backend::OpenStore(backend::ParseStoreLocation(location), 16);
      if (!opened.store) {
        error_ = opened.error;
        return;
      }
      embedded_ = std::make_shared<backend::EmbeddedTransport>(std::move(opened.store), config);
    }
    transport_ = embedded_;
    if (http) {
      router_ = std::make_unique<backend::ApiRouter>(embedded_->service());
      server_ = std::make_unique<backend::HttpServer>(*router_);
      port_ = server_->Bind("127.0.0.1", 0);
      const int port = port_;
      thread_ = std::thread([this] { server_->Listen(); });
      transport_ = std::make_shared<backend::HttpTransport>("http://127.0.0.1:" + std::to_string(port));
    }
    json up = Call("POST", "/v1/users",
                   {{"userName", "bench"},
                    {"email", "bench@mail.test"},
                    {"password", "pw"},
                    {"fields", {{"Coin", 0}, {"PlayerName", "bench"}}}});
    if (!up.contains("sessionToken"))
      up = Call("POST", "/v1/login", {{"userName", "bench"}, {"password", "pw"}});
    token_ = up["sessionToken"];
    userPath_ = "/v1/users/" + up["user"]["id"].get<std::string>();
    std::mt19937 random(7);
    device_ = embedded_->service().RegisterInstallation("bench-device", "bench").value();
    const std::string& device = device_;
    const auto have = embedded_->service().Count(backend::ObjectQuery{"Ranking"});
    if (have.ok() && have.value() >= kRankingRecords) return;
    std::vector<json> records;
    for (int i = 0; i < kRankingRecords; ++i) {
      records.push_back({{"name", "player" + std::to_string(i)},
                         {"score", static_cast<int>(random() % 1'000'000)},
                         {"country", "KR"},
                         {"level", 1 + i % 20}});
    }
    // A server store takes the records from several writers at once, as it would from several devices.
    const int writers = location.empty() ? 1 : 12;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(writers));
    std::mutex failedMutex;
    std::string failed;
    for (int w = 0; w < writers; ++w) {
      threads.emplace_back([&, w] {
        for (int i = w; i < kRankingRecords; i += writers) {
          const auto made =
              embedded_->service().CreateObject("Ranking", records[static_cast<std::size_t>(i)], device);
          if (!made.ok()) {
            std::lock_guard lock(failedMutex);
            failed = made.error().message;
            return;
          }
        }
      });
    }
    for (auto& t : threads) t.join();
    if (!failed.empty()) throw std::runtime_error("cannot seed the ranking: " + failed);
  }
  ~Fixture() {
    transport_.reset();
    if (server_) {
      server_->Stop();
      thread_.join();
    }
    server_.reset();
    router_.reset();
    embedded_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  json Call(const std::string& method, const std::string& path, const json& body,
            const std::string& token = "") {
    const auto reply = transport_->Call(ApiRequest{method, path, body.is_null() ? "" : body.dump(), token});
    return json::parse(reply.body, nullptr, false);
  }

  // Why the fixture could not be made (empty when it was).
  const std::string& error() const { return error_; }
  const std::string& token() const { return token_; }
  const std::shared_ptr<backend::Transport>& transport() const { return transport_; }
  const std::string& userPath() const { return userPath_; }
  backend::BackendService& service() { return embedded_->service(); }
  // The SQLite file (for a fixture on SQLite), the HTTP port (for one over HTTP) and the seeding device.
  std::filesystem::path sqliteFile() const { return dir_ / "bench.sqlite"; }
  int port() const { return port_; }
  const std::string& device() const { return device_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<backend::EmbeddedTransport> embedded_;
  std::shared_ptr<backend::Transport> transport_;
  std::unique_ptr<backend::ApiRouter> router_;
  std::unique_ptr<backend::HttpServer> server_;
  std::thread thread_;
  std::string token_;
  std::string userPath_;
  std::string error_;
  std::string device_;
  int port_ = 0;
};

std::string PostgresDatabase() {
  static const std::string url = [] {
    auto& cluster = backend::testing::PostgresCluster::Shared();
    return cluster.Available() ? cluster.NewDatabase() : std::string();
  }();
  return url;
}

// The fixture of a benchmark's arguments (http, pg), or null after reporting why there is none.
Fixture* Shared(benchmark::State& state) {
  const bool http = state.range(0) != 0;
  const bool pg = state.range(1) != 0;
  if (pg && PostgresDatabase().empty()) {
    state.SkipWithError(("no PostgreSQL: " + backend::testing::PostgresCluster::Shared().Why()).c_str());
    return nullptr;
  }
  static std::map<std::pair<bool, bool>, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[{http, pg}];
  if (!f) f = std::make_unique<Fixture>(http, pg ? PostgresDatabase() : std::string());
  if (!f->error().empty()) {
    state.SkipWithError(f->error().c_str());
    return nullptr;
  }
  return f.get();
}

// Every benchmark on both transports and both stores.
void Stacks(benchmark::internal::Benchmark* b) {
  b->ArgNames({"http", "pg"});
  for (int pg : {0, 1}) {
    for (int http : {0, 1}) b->Args({http, pg});
  }
  b->Unit(benchmark::kMicrosecond);
}

void BM_SaveUserRecord(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  Fixture& f = *shared;
  int coin = 0;
  for (auto _ : state) {
    const json reply =
        f.Call("PUT", f.userPath(), {{"fields", {{"Coin", ++coin}, {"Weapon3", coin % 7}}}}, f.token());
    if (!reply.contains("user")) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveUserRecord)->Apply(Stacks);

void BM_RankingTopTen(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  Fixture& f = *shared;
  const json query = {{"orderByDescending", "score"}, {"limit", 10}};
  for (auto _ : state) {
    const json reply = f.Call("POST", "/v1/classes/Ranking/find", query);
    if (!reply.contains("objects") || reply["objects"].size() != 10) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_RankingTopTen)->Apply(Stacks);

void BM_RankingFindByName(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  Fixture& f = *shared;
  int i = 0;
  for (auto _ : state) {
    const json query = {
        {"where", {{"key", "name"}, {"value", "player" + std::to_string(i++ % kRankingRecords)}}}};
    const json reply = f.Call("POST", "/v1/classes/Ranking/find", query);
    if (!reply.contains("objects") || reply["objects"].size() != 1) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_RankingFindByName)->Apply(Stacks);

// The same save through a device's backend client: the request on the worker thread and the completion back
// on the world's main thread, stepped as the game's frame loop would.
void BM_ClientSaveUserRecord(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  Fixture& f = *shared;
  engine::World world;
  backend::BackendClientConfig config;
  config.transport = f.transport();
  config.registerForPush = false;
  backend::BackendClient& client = backend::BackendClient::Install(world, config);
  engine::World::Scope scope(world);
  bool signedIn = false;
  client.LogIn("bench", "pw", [&](const std::optional<backend::Error>& e) { signedIn = !e; });
  while (client.InFlight() > 0) world.Step(0.0f);
  if (!signedIn) {
    state.SkipWithError("log-in failed");
    return;
  }
  auto user = client.CurrentUser();
  int coin = 0;
  for (auto _ : state) {
    user->Set("Coin", ++coin);
    bool ok = false;
    user->Save([&](const std::optional<backend::Error>& e) { ok = !e; });
    while (client.InFlight() > 0) world.Step(0.0f);
    if (!ok) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_ClientSaveUserRecord)->Apply(Stacks);

// The figures of the performance table. All on SQLite with 100,000 "Ranking" records.

constexpr const char* kTopTenBody = R"({"orderByDescending": "score", "limit": 10})";

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  const auto at = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1));
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
  return samples[at];
}

// The server's handler alone (the router over the service, as a worker thread runs it), one thread. fresh:1
// saves a record of the class before each timed read, so every read misses the reply cache and runs the
// query; the save is not timed.
void BM_TopTenHandler(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  Fixture& f = *shared;
  const bool fresh = state.range(2) != 0;
  backend::ApiRouter router(f.service());
  const ApiRequest request{"POST", "/v1/classes/Ranking/find", kTopTenBody, ""};
  std::string savePath;
  if (fresh) {
    const auto made = router.Handle(ApiRequest{
        "POST", "/v1/classes/Ranking", R"({"fields": {"name": "fresh", "score": 0}})", "", f.device()});
    savePath = "/v1/classes/Ranking/" + json::parse(made.body)["object"]["id"].get<std::string>();
  }
  std::vector<double> micros;
  int level = 0;
  for (auto _ : state) {
    if (fresh) {
      const std::string change = R"({"fields": {"level": )" + std::to_string(++level % 20) + "}}";
      if (router.Handle(ApiRequest{"PUT", savePath, change, "", f.device()}).status != 200)
        state.SkipWithError("save failed");
    }
    const auto start = std::chrono::steady_clock::now();
    const backend::ApiReply reply = router.Handle(request);
    const double took = Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(took);
    micros.push_back(took * 1e6);
    if (reply.status != 200) state.SkipWithError("find failed");
  }
  double total = 0;
  for (double m : micros) total += m;
  state.counters["p99Micros"] = Percentile(micros, 0.99);
  state.counters["requestsPerSecond"] = total > 0 ? static_cast<double>(micros.size()) / (total * 1e-6) : 0;
}
BENCHMARK(BM_TopTenHandler)
    ->ArgNames({"http", "pg", "fresh"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The reference: the same query on the same file with a prepared statement of its own, every column read.
void BM_RawSqliteTopTen(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(shared->sqliteFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open the file");
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v3(db,
                     "SELECT o.id, o.class, o.created_at, o.updated_at, o.fields, o.owner "
                     "FROM object_fields s JOIN objects o ON o.id = s.object_id "
                     "WHERE s.class = ?1 AND s.key = ?2 AND s.num IS NOT NULL "
                     "ORDER BY s.num DESC, s.object_id LIMIT ?3 OFFSET ?4",
                     -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  std::size_t bytes = 0;
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, "Ranking", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "score", -1, SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 3, 10);
    sqlite3_bind_int64(stmt, 4, 0);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++rows;
      for (int col = 0; col < 6; ++col) {
        if (col == 2 || col == 3) {
          bytes += static_cast<std::size_t>(sqlite3_column_int64(stmt, col) & 1);
        } else {
          benchmark::DoNotOptimize(sqlite3_column_text(stmt, col));
          bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, col));
        }
      }
    }
    sqlite3_reset(stmt);
    if (rows != 10) state.SkipWithError("query failed");
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.counters["requestsPerSecond"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawSqliteTopTen)->ArgNames({"http", "pg"})->Args({0, 0})->Unit(benchmark::kMicrosecond);

// The reference for saves: a commit loop on a file of its own with the store's settings (write-ahead log,
// full synchronisation), one row of a user-sized text rewritten per transaction.
void BM_RawSqliteCommitLoop(benchmark::State& state) {
  const auto dir = TempFolder();
  sqlite3* db = nullptr;
  sqlite3_open((dir / "commits.sqlite").c_str(), &db);
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE t (id TEXT PRIMARY KEY, updated_at INTEGER, fields TEXT);"
               "INSERT INTO t VALUES ('a', 0, '{}');",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "UPDATE t SET fields = ?1, updated_at = ?2 WHERE id = 'a'", -1, &stmt, nullptr);
  std::int64_t i = 0;
  for (auto _ : state) {
    const std::string fields = R"({"Coin":)" + std::to_string(++i) + R"(,"PlayerName":"bench","Weapon3":1})";
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(stmt, 1, fields.data(), static_cast<int>(fields.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, i);
    if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("update failed");
    sqlite3_reset(stmt);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("commit failed");
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.counters["commitsPerSecond"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawSqliteCommitLoop)->Unit(benchmark::kMicrosecond);

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The top ten over HTTP/1.1 on one kept-alive loopback connection from a minimal client on this thread.
// requestsPerCpuSecond divides the requests by the CPU time of the server's threads: the process's CPU time
// less this (the client's) thread's. `reconnects` counts connections the server closed (0 when it keeps
// them alive).
void BM_TopTenHttpKeepAlive(benchmark::State& state) {
  Fixture* shared = Shared(state);
  if (!shared) return;
  const auto connect = [&]() -> int {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(shared->port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  };
  const std::string body = kTopTenBody;
  const std::string request =
      "POST /v1/classes/Ranking/find HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/json\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  int fd = connect();
  std::string in;
  char buffer[64 * 1024];
  // Reads one reply; false when the connection ended first.
  const auto readReply = [&]() -> bool {
    for (;;) {
      const std::size_t end = in.find("\r\n\r\n");
      if (end != std::string::npos) {
        const std::size_t at = in.find("Content-Length: ");
        const std::size_t length = at < end ? std::stoul(in.substr(at + 16)) : 0;
        if (in.size() >= end + 4 + length) {
          const bool closing = in.find("Connection: close") < end;
          in.erase(0, end + 4 + length);
          return !closing;
        }
      }
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      in.append(buffer, static_cast<std::size_t>(n));
    }
  };
  std::int64_t reconnects = 0;
  // Warm the connection and the server's caches before counting.
  if (fd < 0 || ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0 || !readReply()) {
    state.SkipWithError("no reply");
    if (fd >= 0) ::close(fd);
    return;
  }
  const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double client0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  for (auto _ : state) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0 || !readReply()) {
      ::close(fd);
      in.clear();
      ++reconnects;
      fd = connect();
      if (fd < 0) {
        state.SkipWithError("cannot reconnect");
        break;
      }
    }
  }
  const double server =
      (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - client0);
  if (fd >= 0) ::close(fd);
  state.counters["requestsPerCpuSecond"] = server > 0 ? static_cast<double>(state.iterations()) / server : 0;
  state.counters["requestsPerSecond"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["reconnects"] = static_cast<double>(reconnects);
}
BENCHMARK(BM_TopTenHttpKeepAlive)
    ->ArgNames({"http", "pg"})
    ->Args({1, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// One Argon2id hash at the service's cost (2 passes, 19 MiB) in this thread: the reference for log-ins.
void BM_Argon2idHash(benchmark::State& state) {
  const backend::BackendServiceConfig config;
  for (auto _ : state) {
    if (!backend::credentials::HashPassword("a password", config.passwordOpsLimit, config.passwordMemLimit))
      state.SkipWithError("hash failed");
  }
  state.counters["hashesPerSecond"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Argon2idHash)->Unit(benchmark::kMillisecond)->UseRealTime();

// Plain Argon2id hashes in one process per core at once, nothing else: what this machine gives hashing on every
// core right now. On a quiet machine it is the cores times one hash's rate; on a shared one it is the ceiling
// that log-ins on every core can reach.
void BM_Argon2idEveryCoreProcesses(benchmark::State& state) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const backend::BackendServiceConfig config;
  constexpr int kPerProcess = 20;
  double wall = 0;
  std::int64_t hashes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int i = 0; i < cores; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        for (int k = 0; k < kPerProcess; ++k)
          (void)backend::credentials::HashPassword("pw", config.passwordOpsLimit, config.passwordMemLimit);
        _exit(0);
      }
      if (child > 0) children.push_back(child);
    }
    for (const pid_t child : children) waitpid(child, nullptr, 0);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(seconds);
    wall += seconds;
    hashes += static_cast<std::int64_t>(children.size()) * kPerProcess;
  }
  state.counters["hashesPerSecond"] = wall > 0 ? static_cast<double>(hashes) / wall : 0;
  state.counters["cores"] = cores;
}
BENCHMARK(BM_Argon2idEveryCoreProcesses)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Log-ins through the service on every core at once: one thread per core, each its own user and address
// (so the throttle never refuses), on a SQLite store of their own. helpers:1 hashes in one helper process per
// core as the server does, helpers:0 in the log-in's own thread. perCoreHashRatio compares loginsPerSecond
// with cores / one hash time, the hash timed in this same run.
void BM_LoginsAllCores(benchmark::State& state) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const auto dir = TempFolder();
  backend::SqliteStore store(dir / "logins.sqlite");
  backend::BackendServiceConfig config;
  config.hashProcesses = state.range(0) != 0 ? cores : 0;
  backend::BackendService service(store, config);
  for (int i = 0; i < cores; ++i) {
    const std::string name = "login" + std::to_string(i);
    (void)service.SignUp(name, name + "@mail.test", "pw", json::object());
  }
  const auto hashStart = std::chrono::steady_clock::now();
  constexpr int kReferenceHashes = 8;
  for (int i = 0; i < kReferenceHashes; ++i)
    (void)backend::credentials::HashPassword("pw", config.passwordOpsLimit, config.passwordMemLimit);
  const double oneHash = Seconds(std::chrono::steady_clock::now() - hashStart) / kReferenceHashes;
  constexpr int kPerThread = 20;
  std::atomic<int> failed{0};
  double wall = 0;
  std::int64_t logins = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < cores; ++t) {
      threads.emplace_back([&, t] {
        const std::string name = "login" + std::to_string(t);
        const std::string address = "10.0.0." + std::to_string(t);
        for (int i = 0; i < kPerThread; ++i) {
          if (!service.LogIn(name, "pw", address).ok()) ++failed;
        }
      });
    }
    for (auto& th : threads) th.join();
    const double took = Seconds(std::chrono::steady_clock::now() - start);
    wall += took;
    logins += static_cast<std::int64_t>(cores) * kPerThread;
    state.SetIterationTime(took);
  }
  if (failed > 0) state.SkipWithError("a log-in failed");
  const double perSecond = wall > 0 ? static_cast<double>(logins) / wall : 0;
  state.counters["loginsPerSecond"] = perSecond;
  state.counters["cores"] = cores;
  state.counters["perCoreHashRatio"] = perSecond * oneHash / cores;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoginsAllCores)
    ->ArgNames({"helpers"})
    ->Arg(1)
    ->Arg(0)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  backend::testing::PostgresCluster::Shared().Shutdown();
  return 0;
}
