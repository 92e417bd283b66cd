// A seeded --fast run of the client's main job, whole, twice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "client/client_job.h"
#include "client/client_options.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "services/backend/backend_client.h"
#include "services/backend/embedded_transport.h"
#include "support/temp_dir.h"

namespace brontel::app {
namespace {

// The embedded service, answering 0 to 20 ms late at random as a loaded machine's would: a varying number
// of fast frames passes before a reply lands.
class LateService : public backend::Transport {
 public:
  explicit LateService(const std::filesystem::path& db) {
    backend::BackendServiceConfig config;
    config.passwordOpsLimit = 1;
    config.passwordMemLimit = 8 * 1024 * 1024;
    inner_ = std::make_unique<backend::EmbeddedTransport>(db, config);
  }
  backend::ApiReply Call(const backend::ApiRequest& request) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::random_device()() % 21));
    return inner_->Call(request);
  }

 private:
  std::unique_ptr<backend::EmbeddedTransport> inner_;
};

// One whole offline match under --fast, in a data folder of its own; the summary without its wall clock.
MatchSummary PlaySeeded(std::uint64_t seed, const std::filesystem::path& dataDir) {
  std::string error;
  auto settings =
      engine::Settings::FromJsonText(R"({"backend":{"passwordOpsLimit":1,"passwordMemLimitMiB":8}})", &error);
  EXPECT_TRUE(settings) << error;
  engine::WorldConfig config;
  config.seed = seed;
  config.dataDir = dataDir;
  engine::World world(config);
  engine::World::Scope scope(world);
  ClientOptions options;
  options.fast = true;
  options.seed = seed;
  ClientJob job(world, *settings, options);
  job.Start();
  backend::BackendClientConfig late = backend::BackendClientConfig::FromSettings(*settings);
  late.dataDir = dataDir;
  late.transport = std::make_shared<LateService>(dataDir / "late.sqlite");
  backend::BackendClient::Install(world, late);
  MatchSummary summary = job.PlayMatch(1);
  summary.wallSeconds = 0.0;
  return summary;
}

// The backend answers on its own thread; a seeded fast run must not depend on when, down to the frame.
TEST(ClientJob, OneSeedPlaysTheSameMatchEveryTimeAndTheTankFights) {
  engine::testing::TempDir first, second;
  const MatchSummary a = PlaySeeded(2, first.path());
  const MatchSummary b = PlaySeeded(2, second.path());
  EXPECT_EQ(a.ToJson(), b.ToJson());
  ASSERT_TRUE(a.settled) << a.ToJson();
  // The autopilot closes in and duels: it scores kills and its own tank is destroyed and comes back.
  EXPECT_GT(a.kills, 0) << a.ToJson();
  EXPECT_GT(a.deaths, 0) << a.ToJson();
}

}  // namespace
}  // namespace brontel::app
