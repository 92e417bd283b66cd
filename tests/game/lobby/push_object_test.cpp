#include "game/lobby/push_object.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "game/lobby/lobby_manager.h"
#include "game/scenes/lobby_ranking_objects.h"
#include "services/backend/backend_client.h"
#include "support/service_stack.h"

namespace brontel::testing {
namespace {

using backend::testing::ServiceStack;
using backend::testing::TransportKind;

// One device whose lobby holds only what the push feedback needs: the lobby controller with its debug text,
// and the PushObject the scene puts beside it. The backend is a real service the test can send through.
class PushObjectTest : public ::testing::Test {
 protected:
  PushObjectTest() : scope_(*world_) {
    backend::BackendClientConfig config;
    config.transport = stack_.transport;
    client = &backend::BackendClient::Install(*world_, config);
    world_->scenes().Register("Lobby", 0, [this] {
      engine::World::CreationBatch batch(*world_);
      engine::GameObject* object = engine::GameObject::Create("LobbyManager");
      auto* lobby = object->AddComponent<LobbyManager>();
      lobby->debugText =
          engine::GameObject::Create("DebugText", &object->transform())->AddComponent<engine::Text>();
      lobbies.push_back(lobby);
      BuildPushObject(*lobby);
    });
    LoadLobby();
    Settle();  // the registration made when the client started
  }

  void LoadLobby() {
    world_->scenes().Load("Lobby");
    Step(2);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->Step(0.02f);
  }
  void Settle() {
    for (int i = 0; i < 20000 && client->InFlight() > 0; ++i) {
      Step();
      if (client->InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(client->InFlight(), 0);
    Step();
  }
  // A notification sent by the operator and fetched by the device.
  void DeliverNotification() {
    EXPECT_FALSE(stack_.service().SendNotification(world_->device().uniqueIdentifier(), "hello"));
    client->FetchNotifications();
    Settle();
  }
  std::string Debug(std::size_t lobby) const {
    return lobbies[lobby] && lobbies[lobby]->debugText ? lobbies[lobby]->debugText->text : "<gone>";
  }
  std::size_t LogCount(const std::string& line) const { return world_->log().Count(line); }
  std::vector<PushObject*> PushObjects() const { return engine::Object::FindObjectsOfType<PushObject>(true); }

  backend::testing::TempDir dir_;
  ServiceStack stack_{TransportKind::kEmbedded, dir_.path / "server.sqlite"};
  std::unique_ptr<engine::World> world_ = [this] {
    engine::WorldConfig config;
    config.dataDir = dir_.path / "device";
    return std::make_unique<engine::World>(config);
  }();
  engine::World::Scope scope_;
  backend::BackendClient* client = nullptr;
  std::vector<engine::Ref<LobbyManager>> lobbies;
};

TEST_F(PushObjectTest, OutcomesAndNotificationsReachTheLogAndTheDebugText) {
  struct Case {
    std::optional<std::string> error;
    const char* line;
  };
  const Case cases[] = {
      {std::nullopt, "OnRegistrationSucceeded"},
      {"push service down", "OnRegistrationFailed:push service down"},
      {"", "OnRegistrationFailed:"},  // an empty message still means it failed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::size_t before = LogCount(c.line);
    // The push network reports from its own thread; the lobby hears it on the main thread.
    std::thread network([&] { client->RaisePushRegistration(c.error); });
    network.join();
    Step();
    EXPECT_EQ(Debug(0), c.line);
    EXPECT_EQ(LogCount(c.line), before + 1);
  }
  DeliverNotification();
  EXPECT_EQ(Debug(0), "OnNotificationReceived");
  EXPECT_EQ(LogCount("OnNotificationReceived"), 1u);
}

TEST_F(PushObjectTest, AReloadedLobbysCopyRemovesItselfAndTheFirstWritesOnlyTheLog) {
  PushObject* first = PushObjects().at(0);
  world_->scenes().Load("Lobby");
  Step();
  // The copy is removed at the end of the frame after its creation: an event of that frame shows once.
  client->RaisePushReceived(backend::Value("at the reload"));
  Step(2);
  EXPECT_EQ(LogCount("OnNotificationReceived"), 1u);
  ASSERT_EQ(lobbies.size(), 2u);
  EXPECT_FALSE(lobbies[0]);  // the first lobby went with its scene
  const auto remaining = PushObjects();
  ASSERT_EQ(remaining.size(), 1u);
  EXPECT_EQ(remaining[0], first);

  DeliverNotification();
  EXPECT_EQ(LogCount("OnNotificationReceived"), 2u);  // once each: the removed copy never listened
  EXPECT_EQ(Debug(1), "");                            // the new lobby is not the one the object names
  const std::size_t before = LogCount("OnRegistrationSucceeded");
  client->RaisePushRegistration(std::nullopt);
  Step();
  EXPECT_EQ(LogCount("OnRegistrationSucceeded"), before + 1);
  EXPECT_EQ(Debug(1), "");
}

TEST_F(PushObjectTest, ADisabledObjectStopsListeningUntilEnabledAgain) {
  PushObject* push = PushObjects().at(0);
  push->SetEnabled(false);
  DeliverNotification();
  client->RaisePushRegistration("down");
  Step();
  EXPECT_EQ(LogCount("OnNotificationReceived"), 0u);
  EXPECT_EQ(LogCount("OnRegistrationFailed:down"), 0u);
  push->SetEnabled(true);
  DeliverNotification();
  EXPECT_EQ(LogCount("OnNotificationReceived"), 1u);
  EXPECT_EQ(Debug(0), "OnNotificationReceived");
}

}  // namespace
}  // namespace brontel::testing
