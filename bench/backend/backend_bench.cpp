// Backend service costs as a client sees them: the save of a user record and the "Ranking" top ten over
// 100,000 records, in-process and over HTTP on loopback. The database lives in a temporary folder (tmpfs when
// the machine has one), so these measure the service rather than the disk's flush time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "services/backend/api_router.h"
#include "services/backend/backend_client.h"
#include "services/backend/embedded_transport.h"
#include "services/backend/http_server.h"
#include "services/backend/http_transport.h"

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
  explicit Fixture(bool http) : dir_(TempFolder()) {
    embedded_ =
        std::make_shared<backend::EmbeddedTransport>(dir_ / "bench.sqlite", backend::BackendServiceConfig{});
    transport_ = embedded_;
    if (http) {
      router_ = std::make_unique<backend::ApiRouter>(embedded_->service());
      server_ = std::make_unique<backend::HttpServer>(*router_);
      const int port = server_->Bind("127.0.0.1", 0);
      thread_ = std::thread([this] { server_->Listen(); });
      transport_ = std::make_shared<backend::HttpTransport>("http://127.0.0.1:" + std::to_string(port));
    }
    const json up = Call("POST", "/v1/users",
                         {{"userName", "bench"},
                          {"email", "bench@mail.test"},
                          {"password", "pw"},
                          {"fields", {{"Coin", 0}, {"PlayerName", "bench"}}}});
    token_ = up["sessionToken"];
    userPath_ = "/v1/users/" + up["user"]["id"].get<std::string>();
    std::mt19937 random(7);
    const std::string device = embedded_->service().RegisterInstallation("bench-device", "bench").value();
    for (int i = 0; i < kRankingRecords; ++i) {
      const auto made = embedded_->service().CreateObject("Ranking",
                                                          {{"name", "player" + std::to_string(i)},
                                                           {"score", static_cast<int>(random() % 1'000'000)},
                                                           {"country", "KR"},
                                                           {"level", 1 + i % 20}},
                                                          device);
      if (!made.ok()) throw std::runtime_error("cannot seed the ranking: " + made.error().message);
    }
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
};

Fixture& Shared(bool http) {
  static Fixture embedded(false);
  if (!http) return embedded;
  static Fixture overHttp(true);
  return overHttp;
}

void BM_SaveUserRecord(benchmark::State& state) {
  Fixture& f = Shared(state.range(0) != 0);
  int coin = 0;
  for (auto _ : state) {
    const json reply =
        f.Call("PUT", f.userPath(), {{"fields", {{"Coin", ++coin}, {"Weapon3", coin % 7}}}}, f.token());
    if (!reply.contains("user")) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveUserRecord)->ArgName("http")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RankingTopTen(benchmark::State& state) {
  Fixture& f = Shared(state.range(0) != 0);
  const json query = {{"orderByDescending", "score"}, {"limit", 10}};
  for (auto _ : state) {
    const json reply = f.Call("POST", "/v1/classes/Ranking/find", query);
    if (!reply.contains("objects") || reply["objects"].size() != 10) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_RankingTopTen)->ArgName("http")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RankingFindByName(benchmark::State& state) {
  Fixture& f = Shared(state.range(0) != 0);
  int i = 0;
  for (auto _ : state) {
    const json query = {
        {"where", {{"key", "name"}, {"value", "player" + std::to_string(i++ % kRankingRecords)}}}};
    const json reply = f.Call("POST", "/v1/classes/Ranking/find", query);
    if (!reply.contains("objects") || reply["objects"].size() != 1) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_RankingFindByName)->ArgName("http")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same save through a device's backend client: the request on the worker thread and the completion back
// on the world's main thread, stepped as the game's frame loop would.
void BM_ClientSaveUserRecord(benchmark::State& state) {
  Fixture& f = Shared(state.range(0) != 0);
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
BENCHMARK(BM_ClientSaveUserRecord)->ArgName("http")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
