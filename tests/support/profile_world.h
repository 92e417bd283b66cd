#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "services/backend/backend_client.h"
#include "services/backend/data_object.h"
#include "services/backend/embedded_transport.h"
#include "services/backend/query.h"
#include "services/backend/transport.h"
#include "services/backend/user.h"

namespace brontel::testing {

// A temporary folder removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() /
           ("brontel-profile-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The embedded service on a real SQLite file, with a switch that makes every call fail as an unreachable
// service does.
class SwitchableTransport : public backend::Transport {
 public:
  SwitchableTransport(const std::filesystem::path& db, std::function<std::int64_t()> nowMs) {
    backend::BackendServiceConfig config;
    config.nowMs = std::move(nowMs);
    inner_ = std::make_unique<backend::EmbeddedTransport>(db, config);
  }
  backend::ApiReply Call(const backend::ApiRequest& request) override {
    ++calls;
    if (failing) return {503, R"({"code":"E503002","message":"the backend service cannot be reached"})"};
    return inner_->Call(request);
  }
  const std::string& StartError() const { return inner_->StartError(); }

  std::atomic<bool> failing{false};
  std::atomic<int> calls{0};

 private:
  std::unique_ptr<backend::EmbeddedTransport> inner_;
};

// One device: a world with its data folder, its backend client on the embedded service, stepped by hand.
class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() {
    transport =
        std::make_shared<SwitchableTransport>(dir.path / "backend.sqlite", [this] { return ++clockMs; });
    engine::WorldConfig config;
    config.name = "device";
    config.dataDir = dir.path / "device";
    config.systemLanguage = 23;
    config.timeZoneOffsetMinutes = 9 * 60;
    world = std::make_unique<engine::World>(config);
    scope = std::make_unique<engine::World::Scope>(*world);
    backend::BackendClientConfig backendConfig;
    backendConfig.dataDir = config.dataDir;
    backendConfig.transport = transport;
    backendConfig.registerForPush = false;
    client = &backend::BackendClient::Install(*world, backendConfig);
  }
  ~ProfileTest() override {
    scope.reset();
    world.reset();
  }

  void SetUp() override { ASSERT_EQ(transport->StartError(), ""); }

  // Steps frames until the client has no request out (the worker answers on its own thread).
  void Settle() {
    for (int i = 0; i < 20000 && client->InFlight() > 0; ++i) {
      world->Step(0.02f);
      if (client->InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(client->InFlight(), 0) << "the backend never answered";
    world->Step(0.02f);
  }
  // Steps until the routine has ended, letting backend calls complete meanwhile.
  void RunToEnd(const engine::Coroutine& routine) {
    for (int i = 0; i < 20000 && routine.running(); ++i) {
      world->Step(0.02f);
      if (routine.running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(routine.running()) << "the routine never ended";
  }

  void SignUp(const std::string& userName) {
    auto user = backend::User::New(userName, userName + "@mail.test", "pass-1234");
    bool ok = false;
    client->SignUp(user, [&ok](const std::optional<backend::Error>& error) { ok = !error; });
    Settle();
    ASSERT_TRUE(ok);
    ASSERT_TRUE(client->IsSignedIn());
  }

  // The fields of a user record as the service stores them, read past the client and its cached record: a
  // log-in of its own straight at the service (accounts made by SignUp).
  nlohmann::json StoredUserFields(const std::string& userName) {
    const nlohmann::json login = {{"userName", userName}, {"password", "pass-1234"}};
    const backend::ApiReply reply =
        transport->Call(backend::ApiRequest{"POST", "/v1/login", login.dump(), ""});
    EXPECT_EQ(reply.status, 200) << reply.body;
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (!answer.is_object() || !answer.contains("user")) return nlohmann::json::object();
    return answer["user"].value("fields", nlohmann::json::object());
  }

  // Every "Ranking" record of the service, oldest first.
  std::vector<std::shared_ptr<backend::DataObject>> Rankings(const std::string& name = {}) {
    backend::Query query("Ranking");
    if (!name.empty()) query.WhereEqualTo("name", backend::Value(name));
    std::vector<std::shared_ptr<backend::DataObject>> found;
    bool failed = false;
    client->Find(query, [&](const std::optional<backend::Error>& error, auto records) {
      failed = error.has_value();
      found = std::move(records);
    });
    Settle();
    EXPECT_FALSE(failed);
    return found;
  }

  std::shared_ptr<backend::DataObject> NewRanking(const std::string& name, int score,
                                                  const std::string& country, int level) {
    auto record = backend::DataObject::New("Ranking");
    record->Set("name", backend::Value(name));
    record->Set("score", backend::Value(score));
    record->Set("country", backend::Value(country));
    record->Set("level", backend::Value(level));
    client->Save(record, {});
    Settle();
    clockMs += 1000;  // distinct creation times keep "oldest first" well defined
    return record;
  }

  TempDir dir;
  std::atomic<std::int64_t> clockMs{1'798'000'000'000};  // 2026-12-23 UTC
  std::shared_ptr<SwitchableTransport> transport;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  backend::BackendClient* client = nullptr;
};

}  // namespace brontel::testing
