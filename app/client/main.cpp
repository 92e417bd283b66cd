// brontel: one device, headless, on the wall clock at 60 frames per second.
// Prints the device's debug log as it goes and one line of JSON at the end.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "client_options.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

std::string JsonEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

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
    world.log().SetSink([](const engine::LogEntry& entry) {
      std::printf("[%s] %s\n", engine::ToString(entry.level), entry.text.c_str());
      std::fflush(stdout);
    });
  }

  engine::World::Scope scope(world);
  world.log().Info("device " + world.device().uniqueIdentifier() + " starts with data folder " +
                   options->dataDir.string());
  world.log().Info("settings: " + settings->Describe());

  auto start = std::chrono::steady_clock::now();
  auto next = start;
  for (int frame = 0; frame < options->frames; ++frame) {
    world.Step(kFrameSeconds);
    if (!options->fast) {
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  world.prefs().Save();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf(
      "{\"job\":\"device start-up\",\"frames\":%d,\"sceneSeconds\":%.2f,\"wallSeconds\":%.2f,"
      "\"deviceId\":\"%s\",\"errors\":%zu}\n",
      options->frames, static_cast<double>(world.time().time()), seconds,
      JsonEscape(world.device().uniqueIdentifier()).c_str(),
      world.log().Lines(engine::LogLevel::Error).size());
  return 0;
}
