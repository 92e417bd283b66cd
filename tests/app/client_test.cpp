#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/autopilot.h"
#include "client/client_job.h"
#include "client/client_options.h"
#include "client/device_setup.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/navigation_world.h"
#include "engine/platform/settings.h"
#include "game/lobby/reward_panel.h"
#include "game/network/game_manager.h"
#include "game/scenes/scene_registry.h"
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
  const char* argv[] = {"brontel", "--fast",   "--quiet", "--seed", "7",   "--matches", "3",
                        "--frames", "500",     "--data",   "/tmp/x", "--lan", "10.0.0.2", "--mark-first-frame"};
  auto options = ParseClientOptions(14, argv, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->fast);
  EXPECT_TRUE(options->quiet);
  EXPECT_TRUE(options->markFirstFrame);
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
  EXPECT_FALSE(options->markFirstFrame);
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

TEST(ClientOptions, MemberAndSignUpAccounts) {
  std::string error;
  const char* member[] = {"brontel", "--member", "pilot:pa:ss"};
  auto options = ParseClientOptions(3, member, error);
  ASSERT_TRUE(options) << error;
  ASSERT_TRUE(options->member);
  EXPECT_EQ(options->member->id, "pilot");
  EXPECT_EQ(options->member->password, "pa:ss");
  const char* signup[] = {"brontel", "--signup", "rookie:pa:ss:rookie@mail.test"};
  options = ParseClientOptions(3, signup, error);
  ASSERT_TRUE(options) << error;
  ASSERT_TRUE(options->signup);
  EXPECT_EQ(options->signup->id, "rookie");
  EXPECT_EQ(options->signup->password, "pa:ss");
  EXPECT_EQ(options->signup->mail, "rookie@mail.test");
  for (std::vector<const char*> bad :
       std::vector<std::vector<const char*>>{{"brontel", "--member", "pilot"},
                                             {"brontel", "--member", ":pass"},
                                             {"brontel", "--member", "pilot:"},
                                             {"brontel", "--signup", "rookie:pass"},
                                             {"brontel", "--signup", "rookie::mail"},
                                             {"brontel", "--member", "a:b", "--signup", "a:b:c"}}) {
    error.clear();
    EXPECT_FALSE(ParseClientOptions(static_cast<int>(bad.size()), bad.data(), error)) << bad[2];
    EXPECT_FALSE(error.empty());
  }
}

TEST(DeviceSetup, TakesTheRoomServerFromTheSettingsAndKeepsThemInTheWorld) {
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
  // The title overlay reads the guest account's settings from the world.
  ASSERT_NE(world.Get<engine::Settings>(), nullptr);
  EXPECT_EQ(world.Get<engine::Settings>()->GetString("guest.mailDomain"), "guest.test");
}

// "clock.offsetDays" moves the device's clock; an offset beyond a century is refused.
TEST(DeviceSetup, TheClockOffsetMovesTheDevicesDate) {
  for (const auto& [days, moved] : {std::pair{1, 1}, std::pair{-3, -3}, std::pair{99999999, 0}}) {
    SCOPED_TRACE(days);
    engine::Settings settings;
    settings.Set("clock.offsetDays", std::to_string(days));
    engine::World world;
    engine::World::Scope scope(world);
    SetUpDevice(world, settings);
    const auto drift = world.device().UtcNow() - std::chrono::system_clock::now();
    EXPECT_NEAR(std::chrono::duration<double>(drift).count() / 86400.0, moved, 0.01);
  }
}

// Every map's navigation tiles come with the program: a device visiting each map for the first time builds
// none (a built tile would be kept in its data folder).
TEST(DeviceSetup, TheMapsNavigationTilesAreShipped) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brontel-shipped-tiles-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  engine::NavMeshCache::Shared().Clear();
  for (int map = 0; map < kMapCount; ++map) {
    SCOPED_TRACE(map);
    engine::WorldConfig config;
    config.dataDir = data;
    engine::World world(config);
    engine::World::Scope scope(world);
    SetUpDevice(world, engine::Settings());
    RegisterScenes(world);
    world.scenes().Load(kFirstMapBuildIndex + map);
    for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60.0f);
    ASSERT_EQ(world.activeScene().buildIndex, kFirstMapBuildIndex + map);
    ASSERT_NE(engine::NavigationWorld::Of(world).mesh(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(data / "navmesh"));
  }
  std::filesystem::remove_all(data);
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

// The client passes the title overlay through its buttons: the guest button on a new device, the kept
// sign-in on the next launch, the sign-up form and then the member form on another device.
TEST(ClientJob, SignsInThroughTheTitleOverlay) {
  std::string error;
  auto settings = engine::Settings::FromJsonText(
      R"({"backend":{"passwordOpsLimit":2,"passwordMemLimitMiB":19},"guest":{"password":"4821"}})", &error);
  ASSERT_TRUE(settings) << error;
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brontel-client-signin-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::size_t noticesClosed = 0;
  const auto run = [&](const std::string& device, ClientOptions options) {
    engine::WorldConfig config;
    config.dataDir = data / device;
    engine::World world(config);
    engine::World::Scope scope(world);
    options.fast = true;
    options.frames = 3000;
    ClientJob job(world, *settings, options);
    job.Start();
    std::string signInError;
    const bool ok = job.SignIn(signInError);
    EXPECT_TRUE(ok) << signInError;
    world.prefs().Save();
    EXPECT_EQ(world.log().Count("Pass-1234"), 0u);
    noticesClosed = world.log().Count("autopilot: closes the guest-id notice");
    if (auto* popup = engine::Object::FindObjectOfType<RewardPanel>(true)) {
      EXPECT_FALSE(popup->gameObject().activeSelf());
    }
    EXPECT_EQ(world.log().Count(world.device().guestSecret()), 0u);
    return job.signIn();
  };
  EXPECT_EQ(run("a", {}), "guest");
  EXPECT_EQ(noticesClosed, 1u) << "a new guest account's notice is shown and closed";
  EXPECT_EQ(run("a", {}), "kept");
  EXPECT_EQ(noticesClosed, 0u);
  ClientOptions signUp;
  signUp.signup = MemberAccount{"rookie", "Pass-1234", "rookie@mail.test"};
  EXPECT_EQ(run("b", signUp), "signup");
  // A failed member log-in (each device here has its own embedded service, which does not know "rookie")
  // ends on the overlay's message box with the service's message.
  ClientOptions member;
  member.member = MemberAccount{"rookie", "wrong", ""};
  {
    engine::WorldConfig config;
    config.dataDir = data / "c";
    engine::World world(config);
    engine::World::Scope scope(world);
    member.fast = true;
    member.frames = 3000;
    ClientJob job(world, *settings, member);
    job.Start();
    std::string signInError;
    EXPECT_FALSE(job.SignIn(signInError));
    EXPECT_EQ(signInError, "member log-in failed: The id or the password is not correct.");
    EXPECT_EQ(job.signIn(), "failed");
  }
  std::filesystem::remove_all(data);
}

// The walk through the lobby buys the weapon pack that costs least, gems counted at the gold packs' rate,
// and the summary says what it bought.
TEST(ClientJob, WalksTheLobbyAndBuysTheCheapestPackItCanPay) {
  std::string error;
  auto settings = engine::Settings::FromJsonText(
      R"({"backend":{"passwordOpsLimit":2,"passwordMemLimitMiB":19}})", &error);
  ASSERT_TRUE(settings) << error;
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("brontel-client-walk-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  engine::WorldConfig config;
  config.dataDir = data;
  engine::World world(config);
  engine::World::Scope scope(world);
  world.prefs().SetInt("Diamond", 12);
  world.prefs().SetInt("Coin", 2500);
  ClientOptions options;
  options.fast = true;
  options.frames = 300;
  ClientJob job(world, *settings, options);
  job.Start();
  std::string signInError;
  ASSERT_TRUE(job.SignIn(signInError)) << signInError;
  job.WalkLobby();
  EXPECT_EQ(world.prefs().GetInt("Diamond"), 9);
  EXPECT_EQ(world.prefs().GetInt("Coin"), 2500);
  EXPECT_EQ(world.prefs().GetInt("weapon2_num"), 30);
  EXPECT_EQ(world.log().Count("autopilot: opens the daily grid"), 1u);
  const MatchSummary summary = job.PlayMatch(1);
  EXPECT_TRUE(summary.visit.walked);
  EXPECT_FALSE(summary.visit.bonusPaid);
  EXPECT_EQ(summary.visit.purchase, "Speed Bullet");
  const std::string json = summary.ToJson();
  EXPECT_NE(json.find("\"bonusPaid\":false,\"purchase\":\"Speed Bullet\""), std::string::npos) << json;
  std::filesystem::remove_all(data);
}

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
  // The first match frame is marked once, after a frame stepped with the map's game manager in place.
  int marks = 0;
  long long markedAt = 0;
  job.SetFirstMatchFrameObserver([&] {
    ++marks;
    markedAt = frames;
    EXPECT_NE(GameManager::instance.get().get(), nullptr);
  });
  const MatchSummary summary = job.PlayMatch(1);
  EXPECT_EQ(marks, 1);
  EXPECT_GT(markedAt, 1);
  EXPECT_LT(markedAt, 600);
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

namespace brontel::app {
namespace {

TEST(MatchSummaryJson, CarriesTheLobbyHeaderReadAfterTheReturn) {
  MatchSummary summary;
  EXPECT_EQ(summary.ToJson().find("\"lobby\""), std::string::npos);
  summary.lobby = LobbyHeader{true, "3", "350", "12", "4000", "pi\"lot", true};
  const std::string json = summary.ToJson();
  EXPECT_NE(
      json.find(
          R"("lobby":{"level":3,"gold":350,"gems":12,"careerScore":4000,"name":"pi\"lot","levelUp":true})"),
      std::string::npos)
      << json;
  // A label that is not a number stays text.
  summary.lobby.gold = "";
  EXPECT_NE(summary.ToJson().find(R"("gold":"")"), std::string::npos);
}

}  // namespace
}  // namespace brontel::app
