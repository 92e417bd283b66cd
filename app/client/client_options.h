#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brontel::app {

// Command line of the headless client.
struct ClientOptions {
  std::filesystem::path dataDir = "brontel-data/device-1";  // one device's folder
  std::filesystem::path settingsFile;                       // empty: the build's config/settings.json
  std::vector<std::string> settingOverrides;                // "--set key=value"
  int frames = 300;                                         // frames to run (60 per second)
  bool fast = false;                                        // no waiting for the wall clock
  std::uint64_t seed = 0x5eed;
  bool quiet = false;
};

// Parses argv; on a bad command line returns nothing and sets `error` (empty error: help was asked for).
std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error);
const char* ClientUsage();

}  // namespace brontel::app
