#pragma once

// One device on the game's own lobby scene: a world with its data folder, the backend client on the
// embedded service over a real SQLite file (every request it sends is recorded), the settings the device
// reads, and the scenes of the game registered. Tests set preferences first, then load the lobby.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "game/lobby/lobby_manager.h"
#include "game/profile/user_data.h"
#include "game/scenes/scene_registry.h"
#include "services/backend/backend_client.h"
#include "services/backend/embedded_transport.h"
#include "services/backend/transport.h"
#include "services/backend/user.h"
#include "support/profile_world.h"

namespace brontel::testing {

// The embedded service, with a copy of every request that reached it.
class RecordingTransport : public backend::Transport {
 public:
  explicit RecordingTransport(const std::filesystem::path& db) {
    inner_ = std::make_unique<backend::EmbeddedTransport>(db, backend::BackendServiceConfig{});
  }
  backend::ApiReply Call(const backend::ApiRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    return inner_->Call(request);
  }
  std::vector<backend::ApiRequest> Requests(const std::string& method, const std::string& pathPrefix) const {
    std::lock_guard lock(mutex_);
    std::vector<backend::ApiRequest> out;
    for (const auto& r : requests_) {
      if (r.method == method && r.path.rfind(pathPrefix, 0) == 0) out.push_back(r);
    }
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

 private:
  std::unique_ptr<backend::EmbeddedTransport> inner_;
  mutable std::mutex mutex_;
  std::vector<backend::ApiRequest> requests_;
};

class LobbyWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;  // one physics step per frame

  LobbyWorld() {
    transport = std::make_shared<RecordingTransport>(dir.path / "backend.sqlite");
    engine::WorldConfig config;
    config.name = "device";
    config.dataDir = dir.path / "device";
    world = std::make_unique<engine::World>(config);
    scope = std::make_unique<engine::World::Scope>(*world);
    backend::BackendClientConfig backendConfig;
    backendConfig.dataDir = config.dataDir;
    backendConfig.transport = transport;
    backendConfig.registerForPush = false;
    client = &backend::BackendClient::Install(*world, backendConfig);
    RegisterScenes(*world);
  }
  ~LobbyWorld() override {
    scope.reset();
    world.reset();
  }

  // The device's settings; a test changes them before the lobby loads. No geo-IP host by default: tests
  // never reach a public one.
  engine::Settings& Config() {
    if (auto* s = world->Get<engine::Settings>()) return *s;
    std::string error;
    auto parsed = engine::Settings::FromJsonText(
        R"({"ads":{"bannerUnitId":"test-banner"},
            "web":{"termsKo":"http://pages.test/terms-ko","termsEn":"http://pages.test/terms-en",
                   "privacyKo":"http://pages.test/privacy-ko","privacyEn":"http://pages.test/privacy-en",
                   "storePagePrefix":"http://store.test/store/apps/details?id="}})",
        &error);
    EXPECT_TRUE(parsed) << error;
    return world->Emplace<engine::Settings>(*parsed);
  }

  void LoadLobby() {
    Config();
    world->scenes().Load(kLobbySceneName);
    Step(2);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  // Steps until `done` holds, letting backend and HTTP replies arrive meanwhile.
  bool StepUntil(const std::function<bool()>& done, int limit = 5000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world->Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void SettleBackend() {
    ASSERT_TRUE(StepUntil([this] { return client->InFlight() == 0; })) << "the backend never answered";
    Step();
  }

  void SignUp(const std::string& userName) {
    auto user = backend::User::New(userName, userName + "@mail.test", "pass-1234");
    bool ok = false;
    client->SignUp(user, [&ok](const std::optional<backend::Error>& error) { ok = !error; });
    SettleBackend();
    ASSERT_TRUE(ok);
  }

  LobbyManager* Lobby() const { return engine::Object::FindObjectOfType<LobbyManager>(true); }
  UserData* Profile() const { return UserData::instance.get().get(); }
  engine::Prefs& Prefs() const { return world->prefs(); }
  std::size_t LogCount(const std::string& text) const { return world->log().Count(text); }

  TempDir dir;
  std::shared_ptr<RecordingTransport> transport;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  backend::BackendClient* client = nullptr;
};

}  // namespace brontel::testing
