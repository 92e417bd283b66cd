#pragma once

#include <cstdio>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "engine/ui/graphic.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/register_controller.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/title_controller.h"
#include "game/profile/data_store_coroutine.h"
#include "game/profile/main.h"
#include "game/profile/ranking_handler.h"
#include "game/profile/user_data.h"
#include "game/scenes/lobby_title_objects.h"
#include "services/backend/backend_client.h"
#include "services/backend/embedded_transport.h"
#include "support/temp_dir.h"

namespace brontel::testing {

// The service every launch of the device reaches: one SQLite file, shared across relaunches and
// reinstalls like a server; counts the calls by path.
class CountingService : public backend::Transport {
 public:
  explicit CountingService(const std::filesystem::path& db) {
    backend::BackendServiceConfig config;
    config.nowMs = [this] { return clockMs += 10; };
    inner_ = std::make_unique<backend::EmbeddedTransport>(db, config);
  }
  backend::ApiReply Call(const backend::ApiRequest& request) override {
    {
      std::lock_guard lock(mutex_);
      paths_.push_back(request.method + " " + request.path);
    }
    return inner_->Call(request);
  }
  int Calls(const std::string& methodAndPath) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& p : paths_) n += p == methodAndPath ? 1 : 0;
    return n;
  }
  int AllCalls() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(paths_.size());
  }
  backend::BackendService& service() { return inner_->service(); }
  const std::string& StartError() const { return inner_->StartError(); }

  std::atomic<std::int64_t> clockMs{1'798'000'000'000};

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::unique_ptr<backend::EmbeddedTransport> inner_;
};

// One device with the title overlay and its sign-up form over a lobby controller and its popup, the
// persistent profile objects, and a backend client on the shared service. Replies of a chosen request can be
// held back and released later, to deliver them out of order.
class TitleTest : public ::testing::Test {
 protected:
  static constexpr const char* kLegacyGuestPassword = "4821";

  TitleTest() : service(std::make_shared<CountingService>(dir.path() / "backend.sqlite")) {}
  ~TitleTest() override { Shutdown(); }

  void SetUp() override {
    ASSERT_EQ(service->StartError(), "");
    Launch();
  }

  std::filesystem::path DeviceDir() const { return dir.path() / "device"; }

  void Shutdown() {
    if (world) world->prefs().Save();
    scope.reset();
    world.reset();
  }

  // Starts the device (again): its data folder keeps the preferences, the kept sign-in, the identifier and
  // the guest secret unless a test removed them.
  void Launch(int language = 10) {
    Shutdown();
    engine::WorldConfig config;
    config.name = "device";
    config.dataDir = DeviceDir();
    config.systemLanguage = language;
    world = std::make_unique<engine::World>(config);
    scope = std::make_unique<engine::World::Scope>(*world);
    // One clock for the device and the service, so the lobby's daily check sees the day records were saved.
    world->device().SetClock([this] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(service->clockMs.load()));
    });
    engine::Settings settings;
    settings.Set("guest.mailDomain", "guest.test");
    settings.Set("guest.password", kLegacyGuestPassword);
    world->Emplace<engine::Settings>(settings);

    backend::BackendClientConfig backendConfig;
    backendConfig.dataDir = config.dataDir;
    backendConfig.transport = service;
    backendConfig.registerForPush = false;
    engine::World* w = world.get();
    backendConfig.deliver = [this, w](const backend::ApiRequest& request, std::function<void()> completion) {
      {
        std::lock_guard lock(heldMutex);
        const std::string key = request.method + " " + request.path;
        if (holdNext && key == holdKey && --holdSkip < 0) {
          holdNext = false;
          held = std::move(completion);
          return;
        }
      }
      w->Post(std::move(completion));
    };
    client = &backend::BackendClient::Install(*world, backendConfig);

    engine::GameObject* profileObject = engine::GameObject::Create("UserData");
    profile = profileObject->AddComponent<UserData>();
    engine::GameObject::Create("Main")->AddComponent<Main>();
    engine::GameObject* ranking = engine::GameObject::Create("RankingHandler");
    ranking->AddComponent<DataStoreCoroutine>();
    ranking->AddComponent<RankingHandler>();

    {
      engine::World::CreationBatch batch(*world);
      engine::GameObject* lobbyObject = engine::GameObject::Create("LobbyManager");
      lobby = lobbyObject->AddComponent<LobbyManager>();
      lobby->name = engine::GameObject::Create("Name")->AddComponent<engine::Text>();
      engine::GameObject* popup = engine::GameObject::Create("PopupPanel");
      popup->SetActive(false);
      popupPanel = popup->AddComponent<RewardPanel>();
      popupPanel->desc =
          engine::GameObject::Create("Desc", &popup->transform())->AddComponent<engine::Text>();
      popupPanel->desc2 =
          engine::GameObject::Create("Desc2", &popup->transform())->AddComponent<engine::Text>();
      popupPanel->itemValue =
          engine::GameObject::Create("ItemValue", &popup->transform())->AddComponent<engine::Text>();
      popupPanel->itemValue->text = "100";
      popupPanel->diamond = engine::GameObject::Create("Diamond", &popup->transform());
      popupPanel->gold = engine::GameObject::Create("Gold", &popup->transform());
      popupPanel->item =
          engine::GameObject::Create("Item", &popup->transform())->AddComponent<engine::Image>();
      lobby->popupPanel = popup;
      lobby->buttonType = -1;
      loginPanel = engine::GameObject::Create("LoginPanel");
    }
    objects = BuildLobbyTitleObjects(nullptr, lobby, loginPanel);
    title = objects.title;
    form = objects.form;
    world->Step(0.02f);
  }

  // A reinstall: the preferences and the kept sign-in are gone; the identifier and the guest secret, kept
  // like a phone's key store, are not.
  void Reinstall(int language = 10) {
    Shutdown();
    std::filesystem::remove(DeviceDir() / engine::Prefs::kFileName);
    std::filesystem::remove(DeviceDir() / backend::BackendClient::kSessionFileName);
    Launch(language);
  }

  void HoldReply(const std::string& methodAndPath, int skip = 0) {
    std::lock_guard lock(heldMutex);
    holdNext = true;
    holdKey = methodAndPath;
    holdSkip = skip;
  }
  bool HasHeld() {
    std::lock_guard lock(heldMutex);
    return static_cast<bool>(held);
  }
  void ReleaseHeld() {
    std::function<void()> completion;
    {
      std::lock_guard lock(heldMutex);
      completion = std::move(held);
      held = nullptr;
    }
    ASSERT_TRUE(completion);
    world->Post(std::move(completion));
  }

  // Steps frames until `done` holds; backend answers arrive from the worker meanwhile.
  void StepUntil(const std::function<bool()>& done, const char* what = "the condition") {
    for (int i = 0; i < 20000 && !done(); ++i) {
      world->Step(0.02f);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done()) << what << " never came";
  }
  // Until every request has completed, then a few frames for the routines they started.
  void Settle() {
    StepUntil([this] { return client->InFlight() == 0; }, "the backend's answer");
    for (int i = 0; i < 5; ++i) world->Step(0.02f);
    StepUntil([this] { return client->InFlight() == 0; }, "the backend's answer");
  }

  engine::GameObject* Child(const char* name) const {
    engine::Transform* found = title->transform().Find(name);
    return found != nullptr ? &found->gameObject() : nullptr;
  }
  engine::InputField* Input(const char* name) const {
    engine::GameObject* object = Child(name);
    return object != nullptr ? object->GetComponent<engine::InputField>() : nullptr;
  }
  bool Press(const char* name) const {
    engine::GameObject* object = Child(name);
    auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Click();
  }

  std::string DeviceId() const { return world->device().uniqueIdentifier(); }
  std::string Secret() const { return world->device().guestSecret(); }

  // The service's copy of an account, read through a log-in of its own (not the device's cache).
  std::optional<nlohmann::json> StoredFields(const std::string& userName, const std::string& password) {
    auto session = service->service().LogIn(userName, password);
    if (!session.ok()) return std::nullopt;
    return session.value().user.fields;
  }
  void SetStoredFields(const std::string& userName, const std::string& password,
                       const nlohmann::json& fields) {
    auto session = service->service().LogIn(userName, password);
    ASSERT_TRUE(session.ok()) << session.error().message;
    ASSERT_TRUE(service->service().SaveUser(session.value().token, session.value().user.id, fields).ok());
  }
  void ReplaceStoredFields(const std::string& userName, const nlohmann::json& fields) {
    // Straight at the database, for records whose fields the game would never write itself.
    backend::SqliteStore store(dir.path() / "backend.sqlite");
    backend::StoredUser user;
    ASSERT_EQ(store.FindUserByName(userName, &user), backend::StoreStatus::kOk);
    ASSERT_EQ(store.UpdateUserFields(user.id, fields, user.updatedAtMs + 1), backend::StoreStatus::kOk);
  }
  // A ranking record from before devices owned records, so the first device that deletes it may.
  void NewRanking(const std::string& name, int score) {
    backend::SqliteStore store(dir.path() / "backend.sqlite");
    backend::StoredObject object;
    char id[17];
    std::snprintf(id, sizeof id, "%016x", ++rankingsMade_);
    object.id = id;
    object.className = "Ranking";
    object.fields = {{"name", name}, {"score", score}};
    ASSERT_EQ(store.InsertObject(object), backend::StoreStatus::kOk);
  }
  std::size_t RankingsOf(const std::string& name) {
    backend::ObjectQuery query;
    query.className = "Ranking";
    query.whereKey = "name";
    query.whereValue = name;
    auto found = service->service().Find(query);
    EXPECT_TRUE(found.ok());
    return found.ok() ? found.value().objects.size() : 0;
  }
  bool LogContains(const std::string& text) const {
    for (auto level : {engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error}) {
      for (const auto& line : world->log().Lines(level)) {
        if (line.find(text) != std::string::npos) return true;
      }
    }
    return false;
  }

  engine::testing::TempDir dir;
  std::shared_ptr<CountingService> service;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  backend::BackendClient* client = nullptr;
  UserData* profile = nullptr;
  LobbyManager* lobby = nullptr;
  RewardPanel* popupPanel = nullptr;
  engine::GameObject* loginPanel = nullptr;
  LobbyTitleObjects objects;
  TitleController* title = nullptr;
  RegisterController* form = nullptr;

  std::mutex heldMutex;
  bool holdNext = false;
  std::string holdKey;
  int holdSkip = 0;
  std::function<void()> held;

 private:
  unsigned rankingsMade_ = 0;
};

}  // namespace brontel::testing
