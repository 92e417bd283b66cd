// brontel: one device on the wall clock at 60 frames per second, headless and played by the autopilot, or in a
// window (--window, --screenshot). Prints the device's debug log as it goes and one line of JSON per match.

#include <cstdio>
#include <string>

#include "client/client_job.h"
#include "client/client_options.h"
#include "client/window_run.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = brontel::app::ParseClientOptions(argc, argv, error);
  if (!options) {
    if (!error.empty()) std::fprintf(stderr, "brontel: %s\n", error.c_str());
    std::fputs(brontel::app::ClientUsage(), stderr);
    return error.empty() ? 0 : 2;
  }

  std::filesystem::path settingsFile =
      options->settingsFile.empty() ? std::filesystem::path(BRONTEL_DEFAULT_SETTINGS) : options->settingsFile;
  auto settings = engine::Settings::LoadFile(settingsFile, &error);
  if (!settings) {
    std::fprintf(stderr, "brontel: settings %s: %s\n", settingsFile.string().c_str(), error.c_str());
    return 1;
  }
  for (const std::string& assignment : options->settingOverrides) {
    if (!settings->ApplyOverride(assignment)) {
      std::fprintf(stderr, "brontel: --set takes key=value, not %s\n", assignment.c_str());
      return 2;
    }
  }

  std::error_code ec;
  std::filesystem::create_directories(options->dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "brontel: cannot make the data folder %s: %s\n", options->dataDir.string().c_str(),
                 ec.message().c_str());
    return 1;
  }

  engine::WorldConfig config;
  config.name = "device";
  config.dataDir = options->dataDir;
  config.seed = options->seed;
  config.applicationId = settings->GetString("application.id", config.applicationId);
  engine::World world(config);
  if (!options->quiet) {
    auto print = [](const engine::LogEntry& entry) {
      std::printf("[%s] %s\n", engine::ToString(entry.level), entry.text.c_str());
      std::fflush(stdout);
    };
    // What the world logged while it was made (an unreadable preferences file) is shown first.
    for (const engine::LogEntry& entry : world.log().entries()) print(entry);
    world.log().SetSink(print);
  }

  engine::World::Scope scope(world);
  world.log().Info("device " + world.device().uniqueIdentifier() + " starts with data folder " +
                   options->dataDir.string());
  world.log().Info("settings: " + settings->Describe());

  if (options->window || !options->screenshotFile.empty()) {
    if (std::optional<int> status = brontel::app::RunInWindow(world, *settings, *options)) return *status;
  }

  brontel::app::ClientJob job(world, *settings, *options);
  if (options->markFirstFrame) {
    job.SetFirstMatchFrameObserver([] {
      std::printf("%s\n", brontel::app::kFirstMatchFrameMark);
      std::fflush(stdout);
    });
  }
  job.Start();
  // Offline play goes on without a sign-in, as a player who closes the overlay would; online play needs one.
  if (!job.SignIn(error) && options->mode != brontel::app::ClientMode::Offline) {
    std::fprintf(stderr, "brontel: %s\n", error.c_str());
    std::printf("{\"match\":0,\"result\":\"error\",\"detail\":\"%s\"}\n",
                brontel::app::JsonEscape(error).c_str());
    return 1;
  }
  job.WalkLobby();
  int timeouts = 0;
  bool noRoom = false;
  for (int match = 1; match <= options->matches && !noRoom; ++match) {
    brontel::app::MatchSummary summary = job.PlayMatch(match);
    if (summary.result == "timeout") ++timeouts;
    if (summary.result == "noroom") {
      noRoom = true;
      std::fprintf(stderr, "brontel: %s\n", summary.detail.c_str());
    }
    std::printf("%s\n", summary.ToJson().c_str());
    std::fflush(stdout);
  }
  world.prefs().Save();
  // The summary stays the last line: what the scene teardown logs is not shown.
  world.log().SetSink({});
  if (noRoom) return 4;
  return timeouts == 0 ? 0 : 3;
}
