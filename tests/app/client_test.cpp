#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/autopilot.h"
#include "client/client_job.h"
#include "client/client_options.h"
#include "client/device_setup.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/platform/settings.h"
#include "services/backend/backend_client.h"
#include "services/net/network_client.h"

namespace brontel::app {
namespace {

// The tank's body turns to LookRotation(stick) * Euler(0, cameraYaw, 0); the stick the autopilot picks must
// make it face the wanted world direction, whatever the camera's yaw.
TEST(Autopilot, MoveStickDrivesTheWantedWorldDirectionThroughTheCamera) {
  const std::vector<engine::Vector2> directions{{0, 1}, {1, 0}, {0, -1}, {-1, 1}, {0.3f, -0.8f}};
  for (float cameraYaw : {0.0f, 45.0f, 90.0f, 180.0f, 300.0f}) {
    for (engine::Vector2 want : directions) {
      const engine::Vector2 stick = Autopilot::MoveStickFor(want, cameraYaw);
      const engine::Quaternion body = engine::Quaternion::LookRotation({stick.x, 0.0f, stick.y}) *
                                      engine::Quaternion::Euler(0.0f, cameraYaw, 0.0f);
      const engine::Vector3 forward = body * engine::Vector3::forward();
      const float length = std::sqrt(want.x * want.x + want.y * want.y);
      EXPECT_NEAR(forward.x, want.x / length, 1e-3f) << cameraYaw;
      EXPECT_NEAR(forward.z, want.y / length, 1e-3f) << cameraYaw;
    }
  }
  const engine::Vector2 none = Autopilot::MoveStickFor({0, 0}, 30.0f);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
}

TEST(Autopilot, LeadAimMeetsAMovingTarget) {
  // A target 10 ahead crossing at 5 per second, shells at 15: the shell and the target meet at the aim point.
  const engine::Vector2 offset{0, 10};
  const engine::Vector2 velocity{5, 0};
  const engine::Vector2 aim = Autopilot::LeadAim(offset, velocity, 15.0f);
  // Time t where the target is on the aim line: offset + v t parallel to aim, |offset + v t| = 15 t.
  const float t = 10.0f / (15.0f * aim.y);
  EXPECT_NEAR(offset.x + velocity.x * t, 15.0f * t * aim.x, 1e-3f);
  // A still target is aimed at directly; one too fast to catch is too.
  const engine::Vector2 still = Autopilot::LeadAim({3, 4}, {0, 0}, 15.0f);
  EXPECT_NEAR(still.x, 0.6f, 1e-5f);
  EXPECT_NEAR(still.y, 0.8f, 1e-5f);
  const engine::Vector2 fleeing = Autopilot::LeadAim({0, 10}, {0, 40}, 15.0f);
  EXPECT_NEAR(fleeing.x, 0.0f, 1e-5f);
  EXPECT_NEAR(fleeing.y, 1.0f, 1e-5f);
}

TEST(ClientOptions, ParsesTheMainJobsOptions) {
  std::string error;
  const char* argv[] = {"brontel",  "--fast", "--quiet", "--seed", "7",     "--matches", "3",
                        "--frames", "500",    "--data",  "/tmp/x", "--lan", "10.0.0.2"};
  auto options = ParseClientOptions(13, argv, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->fast);
  EXPECT_TRUE(options->quiet);
  EXPECT_EQ(options->seed, 7u);
  EXPECT_EQ(options->matches, 3);
  EXPECT_EQ(options->frames, 500);
  EXPECT_EQ(options->dataDir, "/tmp/x");
  EXPECT_EQ(options->mode, ClientMode::Lan);
  EXPECT_EQ(options->lanAddress, "10.0.0.2");

  const char* online[] = {"brontel", "--online"};
  options = ParseClientOptions(2, online, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->mode, ClientMode::Online);
  EXPECT_EQ(options->matches, 1);
  EXPECT_EQ(options->frames, ClientOptions::kDefaultFrameBudget);

  for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{{"brontel", "--matches", "0"},
                                                                            {"brontel", "--frames", "-1"},
                                                                            {"brontel", "--seed", "x"},
                                                                            {"brontel", "--lan"},
                                                                            {"brontel", "--nope"}}) {
    error.clear();
    EXPECT_FALSE(ParseClientOptions(static_cast<int>(bad.size()), bad.data(), error)) << bad[1];
    EXPECT_FALSE(error.empty()) << bad[1];
  }
}

TEST(DeviceSetup, TakesTheRoomServerAndGuestAccountFromTheSettings) {
  std::string error;
  auto settings = engine::Settings::FromJsonText(
      R"({"roomServer":{"host":"10.1.2.3","port":6000},"guest":{"mailDomain":"guest.test","password":"1234"}})",
      &error);
  ASSERT_TRUE(settings) << error;
  engine::WorldConfig config;
  config.uniqueIdentifier = "device-abc";
  engine::World world(config);
  engine::World::Scope scope(world);
  SetUpDevice(world, *settings);
  EXPECT_EQ(net::NetworkClient::Of(world).settings().serverAddress, "10.1.2.3");
  EXPECT_EQ(net::NetworkClient::Of(world).settings().serverPort, 6000);
  EXPECT_NE(world.Get<backend::BackendClient>(), nullptr);
  ASSERT_NE(world.Get<engine::Settings>(), nullptr);

  const GuestAccount guest = GuestAccountOf(world, *settings);
  EXPECT_EQ(guest.userName, "device-abc");
  EXPECT_EQ(guest.email, "device-abc@guest.test");
  EXPECT_EQ(guest.password, "1234");
}

TEST(DeviceSetup, APortOutOfRangeKeepsTheDefault) {
  std::string error;
  auto settings = engine::Settings::FromJsonText(R"({"roomServer":{"port":70000}})", &error);
  ASSERT_TRUE(settings) << error;
  engine::World world;
  engine::World::Scope scope(world);
  SetUpDevice(world, *settings);
  EXPECT_EQ(net::NetworkClient::Of(world).settings().serverPort, 5055);
}

}  // namespace
}  // namespace brontel::app

namespace brontel::app {
namespace {

// One device of the real game, started through the lobby's single-player button with a small budget.
TEST(ClientJob, StartsThroughTheLobbyAndPicksAStockedWeapon) {
  std::string error;
  auto settings =
      engine::Settings::FromJsonText(R"({"backend":{"passwordOpsLimit":1,"passwordMemLimitMiB":8}})", &error);
  ASSERT_TRUE(settings) << error;
  engine::WorldConfig config;
  config.seed = 3;
  engine::World world(config);
  engine::World::Scope scope(world);
  world.prefs().SetInt("weapon2_num", 5);  // through shells
  ClientOptions options;
  options.fast = true;
  options.frames = 600;  // 10 s: too short for a match to end
  ClientJob job(world, *settings, options);
  job.Start();
  long long frames = 0;
  job.SetFrameObserver([&](long long) { ++frames; });
  const MatchSummary summary = job.PlayMatch(1);
  // The map was reached (the budget ran out in the match, not before it) and nothing was settled.
  EXPECT_EQ(summary.result, "timeout");
  EXPECT_NE(summary.detail.find("the match did not end"), std::string::npos) << summary.detail;
  EXPECT_FALSE(summary.settled);
  EXPECT_GT(summary.matchSeconds, 0.0);
  EXPECT_EQ(summary.frames, 600);
  EXPECT_EQ(frames, 600);
  // The autopilot pressed the through-shell button, the one stocked weapon, and fired some of them (once
  // they run out the selection returns to the normal shell).
  EXPECT_GE(world.log().Count("autopilot: picks weapon 3"), 1u);
  EXPECT_EQ(world.log().Count("autopilot: picks weapon 1"), 0u);
  EXPECT_LT(world.prefs().GetInt("weapon2_num", 0), 5);
}

}  // namespace
}  // namespace brontel::app
