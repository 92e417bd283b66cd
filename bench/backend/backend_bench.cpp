// Backend service costs as a client sees them: the save of a user record and the "Ranking" top ten over
// 100,000 records, in-process and over HTTP on loopback, on each store (pg:0 SQLite, pg:1 PostgreSQL). The
// SQLite file lives in a temporary folder (tmpfs when the machine has one) and the PostgreSQL server is a
// throwaway local cluster without fsync, so these measure the service and its store rather than a disk's
// flush time.
#include <benchmark/benchmark.h>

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
#include "services/backend/embedded_transport.h"
#include "services/backend/http_server.h"
#include "services/backend/http_transport.h"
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
    if (location.empty()) {
      embedded_ = std::make_shared<backend::EmbeddedTransport>(dir_ / "bench.sqlite",
                                                               backend::BackendServiceConfig{});
    } else {
      backend::OpenedStore opened = backend::OpenStore(backend::ParseStoreLocation(location), 16);
      if (!opened.store) {
        error_ = opened.error;
        return;
      }
      embedded_ = std::make_shared<backend::EmbeddedTransport>(std::move(opened.store),
                                                               backend::BackendServiceConfig{});
    }
    transport_ = embedded_;
    if (http) {
      router_ = std::make_unique<backend::ApiRouter>(embedded_->service());
      server_ = std::make_unique<backend::HttpServer>(*router_);
      const int port = server_->Bind("127.0.0.1", 0);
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
    const std::string device = embedded_->service().RegisterInstallation("bench-device", "bench").value();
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  backend::testing::PostgresCluster::Shared().Shutdown();
  return 0;
}
