/*
 * Turns the command line into a ClientOptions value, and holds the usage text as one string.
 * Parsing is a single left-to-right pass: each argument sets a flag or takes the argument after it
 * as its value, and the first bad one ends the parse with a message in `error`. Rules that involve
 * two options wait until the pass is over, so the order of options on the command line doesn't
 * affect them. A repeated option overwrites its earlier value, except --set, which accumulates.
 */
#include "client_options.h"

#include <charconv>
#include <string_view>

namespace brontel::app {

namespace {

// Succeeds only when the whole text is a base-10 number that fits T: "60" passes, while "", "60x",
// "+60" and " 60" fail. An unsigned T, such as the seed's, also refuses "-1".
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* ClientUsage() {
  return "usage: brontel [--data DIR] [--settings FILE] [--set key=value]... [--matches N] [--frames N]\n"
         "               [--fast] [--seed S] [--quiet] [--mark-first-frame] [--online | --lan ADDR]\n"
         "               [--member ID:PASS | --signup ID:PASS:MAIL]\n"
         "               [--window [--autopilot]] [--screenshot FILE]\n"
         "  Plays matches headless with the autopilot and prints one line of JSON per match.\n"
         "  Signs in on the lobby's title overlay: as the device's guest, or with --member through the "
         "log-in\n"
         "  form, or with --signup through the sign-up form first (a kept sign-in is used as it is)\n"
         "  --window     opens a window to play in (the autopilot plays with --autopilot)\n"
         "  --screenshot FILE  writes a PNG of the window after --frames frames (600 unless given) and ends;\n"
         "               needs no display\n"
         "  --frames N   frame budget of one match (60 per second); a match that runs out reports a timeout\n"
         "  --mark-first-frame  prints \"first match frame\" once the first match's first frame is stepped\n"
         "  --online     plays through the room server of the settings\n"
         "  --lan ADDR   plays through the room server at ADDR, port 5055\n";
}

std::optional<ClientOptions> ParseClientOptions(int argc, const char* const* argv, std::string& error) {
  ClientOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Advances the loop's own index, so the value isn't read again as an option. Whatever comes
    // next is taken, even if it starts with dashes.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      // The empty message is what tells a request for help from a bad command line, as both return
      // nothing.
      error.clear();
      return std::nullopt;
    } else if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--mark-first-frame") {
      options.markFirstFrame = true;
    } else if (arg == "--data") {
      if (!value(v)) return std::nullopt;
      options.dataDir = std::string(v);
    } else if (arg == "--settings") {
      if (!value(v)) return std::nullopt;
      options.settingsFile = std::string(v);
    } else if (arg == "--set") {
      if (!value(v)) return std::nullopt;
      options.settingOverrides.emplace_back(v);
    } else if (arg == "--frames") {
      // The range test comes last because it reads the number just parsed. The message below
      // replaces the one `value` sets when nothing follows.
      if (!value(v) || !ParseNumber(v, options.frames) || options.frames < 1) {
        error = "--frames takes a whole number of frames";
        return std::nullopt;
      }
      options.framesGiven = true;
    } else if (arg == "--matches") {
      if (!value(v) || !ParseNumber(v, options.matches) || options.matches < 1) {
        error = "--matches takes a whole number of at least 1";
        return std::nullopt;
      }
    } else if (arg == "--window") {
      options.window = true;
    } else if (arg == "--autopilot") {
      options.autopilot = true;
    } else if (arg == "--screenshot") {
      if (!value(v) || v.empty()) {
        error = "--screenshot takes the PNG file to write";
        return std::nullopt;
      }
      options.screenshotFile = std::string(v);
    } else if (arg == "--online") {
      options.mode = ClientMode::Online;
    } else if (arg == "--lan") {
      if (!value(v) || v.empty()) {
        error = "--lan takes the room server's address";
        return std::nullopt;
      }
      // Of --online and --lan, the later one decides the mode.
      options.mode = ClientMode::Lan;
      options.lanAddress = std::string(v);
    } else if (arg == "--member" || arg == "--signup") {
      const bool signUp = arg == "--signup";
      if (!value(v)) return std::nullopt;
      // The id ends at the first colon; a sign-up's mail starts after the last; the password is between.
      const std::size_t first = v.find(':');
      const std::size_t last = signUp ? v.rfind(':') : std::string_view::npos;
      MemberAccount account;
      // With "bob:a:b:m" the colons used are at 3 and 7, so the password is the 3 characters
      // "a:b". A sign-up with a single colon has last equal to first and leaves the account empty,
      // which the check below refuses.
      if (first != std::string_view::npos && (!signUp || last > first)) {
        account.id = std::string(v.substr(0, first));
        account.password =
            std::string(v.substr(first + 1, signUp ? last - first - 1 : std::string_view::npos));
        if (signUp) account.mail = std::string(v.substr(last + 1));
      }
      if (account.id.empty() || account.password.empty() || (signUp && account.mail.empty())) {
        error = signUp ? "--signup takes ID:PASS:MAIL" : "--member takes ID:PASS";
        return std::nullopt;
      }
      (signUp ? options.signup : options.member) = std::move(account);
    } else if (arg == "--seed") {
      if (!value(v) || !ParseNumber(v, options.seed)) {
        error = "--seed takes a whole number";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  if (options.member && options.signup) {
    error = "--member and --signup are one or the other";
    return std::nullopt;
  }
  if (options.autopilot && !options.window && options.screenshotFile.empty()) {
    error = "--autopilot goes with --window";
    return std::nullopt;
  }
  // Runs after the loop so that an explicit --frames wins wherever it stands, even when it repeats
  // the default budget.
  if (!options.screenshotFile.empty() && !options.framesGiven) options.frames = ClientOptions::kScreenshotFrames;
  return options;
}

}  // namespace brontel::app
