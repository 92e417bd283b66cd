#include "client/window_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "client/client_job.h"
#include "engine/display/display.h"
#include "engine/input/input_state.h"
#include "game/network/prefs_keys.h"
#include "game/scenes/screen_layout.h"

namespace brontel::app {

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && *driver != '\0';
}

// Music is what loops (the rain, the engine hum); everything else is an effect. The settings keep the music
// switch; a player who switched the sound off in the match has the listener's volume at zero.
bool AudioAllowed(engine::World& world, bool music) {
  if (!music) return true;
  const std::string setting = world.prefs().GetString(PrefsKeys::playMusic, "true");
  return setting != "false" && setting != "False";
}

}  // namespace

std::optional<int> RunInWindow(engine::World& world, const engine::Settings& settings,
                               const ClientOptions& given) {
  ClientOptions options = given;
  const bool screenshot = !options.screenshotFile.empty();
  const bool display = HasDisplay();
  if (!screenshot && !display) {
    std::fprintf(stderr,
                 "brontel: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "playing headless instead\n");
    return std::nullopt;
  }
  engine::display::DisplayConfig config;
  config.offscreen = screenshot && (!options.window || !display);
  config.audio = !config.offscreen;
  config.keyButtons = ScreenKeyButtons();
  std::string error;
  std::unique_ptr<engine::display::Display> window = engine::display::Display::Open(config, error);
  if (!window) {
    std::fprintf(stderr, "brontel: %s\n", error.c_str());
    if (screenshot || error.find("font") != std::string::npos) return 1;
    std::fprintf(stderr, "brontel: playing headless instead\n");
    return std::nullopt;
  }
  if (engine::display::AudioOut* audio = window->audio())
    audio->SetGate([&world](bool music) { return AudioAllowed(world, music); });
  world.scenes().AddSceneLoaded(
      [&world](const engine::Scene&, engine::LoadSceneMode) { ApplyScreenLayout(world); });
  world.log().Info(std::string("window: ") + std::to_string(window->width()) + "x" +
                   std::to_string(window->height()) + (config.offscreen ? " (offscreen)" : "") +
                   (options.autopilot || screenshot ? ", the autopilot plays" : ", a person plays"));

  if (screenshot) {
    // The picture is taken on the simulation's own fixed steps, as fast as the machine allows.
    options.fast = true;
  }
  ClientJob job(world, settings, options);
  bool closed = false;
  auto frame = [&] {
    if (!window->PumpEvents(world)) closed = true;
    window->Draw(world);
    window->Present();
  };

  if (screenshot || options.autopilot) {
    job.SetFrameObserver([&](long long) {
      frame();
      if (closed) {
        world.prefs().Save();
        std::exit(0);
      }
    });
    job.Start();
    // As headless: offline play goes on without a sign-in, online play needs one.
    if (!job.SignIn(error) && options.mode != ClientMode::Offline) {
      std::fprintf(stderr, "brontel: %s\n", error.c_str());
      return 1;
    }
    job.WalkLobby();
    if (!screenshot) {
      for (int match = 1; match <= options.matches; ++match) {
        std::printf("%s\n", job.PlayMatch(match).ToJson().c_str());
        std::fflush(stdout);
      }
      world.prefs().Save();
      return 0;
    }
    job.PlayMatch(1);
    frame();
    if (!window->SaveScreenshot(options.screenshotFile, error)) {
      std::fprintf(stderr, "brontel: %s\n", error.c_str());
      return 1;
    }
    world.prefs().Save();
    world.log().SetSink({});
    std::printf("{\"screenshot\":\"%s\",\"width\":%d,\"height\":%d,\"frames\":%d}\n",
                JsonEscape(options.screenshotFile.string()).c_str(), window->width(), window->height(),
                options.frames);
    return 0;
  }

  // A person at the controls: the lobby waits for their press; frames keep to 60 a second.
  job.SetFrameObserver([&](long long) { frame(); });
  job.Start();
  // The person signs in on the title overlay and presses the lobby's buttons themselves.
  job.ReleaseInput();
  auto next = std::chrono::steady_clock::now();
  while (!closed) {
    {
      engine::World::Scope scope(world);
      world.Step(ClientJob::kFrameSeconds);
    }
    frame();
    next = std::max(next, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  world.prefs().Save();
  world.log().SetSink({});
  return 0;
}

}  // namespace brontel::app
