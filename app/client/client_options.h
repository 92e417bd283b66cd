#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brontel::app {

// How the client starts its matches.
enum class ClientMode { Offline, Online, Lan };

// A member account given on the command line: --member ID:PASS, --signup ID:PASS:MAIL.
struct MemberAccount {
  std::string id;
  std::string password;
  std::string mail;  // sign-up only
};

// The line --mark-first-frame prints.
inline constexpr const char* kFirstMatchFrameMark = "first match frame";

// Command line of the headless client.
struct ClientOptions {
  // A generous budget: a match of the autopilot takes a few simulated minutes.
  static constexpr int kDefaultFrameBudget = 60 * 60 * 15;  // 15 simulated minutes at 60 frames per second

  std::filesystem::path dataDir = "brontel-data/device-1";  // one device's folder
  std::filesystem::path settingsFile;                       // empty: the build's config/settings.json
  std::vector<std::string> settingOverrides;                // "--set key=value"
  int frames = kDefaultFrameBudget;                         // frame budget of one match, start-up included
  int matches = 1;
  bool fast = false;  // no waiting for the wall clock
  std::uint64_t seed = 0x5eed;
  bool quiet = false;
  bool markFirstFrame = false;  // a line on stdout once the first match's first frame is stepped
  ClientMode mode = ClientMode::Offline;
  std::string lanAddress;  // --lan ADDR: the room server's address (port 5055)
  // How the title overlay is passed on a device without a kept sign-in: the guest button when neither is
  // set, the member log-in form, or the sign-up form (which then logs the new member in).
  std::optional<MemberAccount> member;
  std::optional<MemberAccount> signup;
  bool framesGiven = false;  // --frames was on the command line

  // The window: a person plays (or, with --autopilot, watches the autopilot play); --screenshot FILE writes
  // a PNG of the window after the frames and ends, and needs no display.
  bool window = false;
  bool autopilot = false;
  std::filesystem::path screenshotFile;
  static constexpr int kScreenshotFrames = 600;  // without --frames: ten seconds in, a match under way
};

// Parses argv; on a bad command line returns nothing and sets `error` (empty error: help was asked for).
std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error);
const char* ClientUsage();

}  // namespace brontel::app
