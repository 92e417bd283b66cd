// A whole offline match of the client's main job under --fast: simulated seconds per wall-clock second, and
// heap allocations per frame of the running match once it has warmed up (pools filled, first shells fired).
// A running match should allocate nothing, so any allocation there fails the benchmark. The map's navigation
// tiles come from the build, as on every device (client_launch_bench times whole launches).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "client/client_job.h"
#include "client/client_options.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "game/network/game_manager.h"

#include "allocation_counter.h"

namespace {

constexpr long long kWarmUpFrames = 60 * 20;  // 20 simulated seconds

// A match is running from its map's start until it is won or lost; the result screens and the way back to
// the lobby build new objects and are not counted.
bool MatchRunning() {
  const brontel::GameManager* game = brontel::GameManager::instance.get().get();
  return game != nullptr && !game->gameOver && !game->resultShown();
}

struct MatchFigures {
  double simulated = 0.0;  // seconds
  double wall = 0.0;       // seconds
  long long frames = 0;    // running-match frames after warm-up
  long long allocations = 0;

  double allocationsPerFrame() const {
    return frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  }
};

MatchFigures PlayMatches(benchmark::State& state) {
  std::string error;
  auto settings =
      engine::Settings::FromJsonText(R"({"backend":{"passwordOpsLimit":1,"passwordMemLimitMiB":8}})", &error);
  MatchFigures figures;
  for (auto _ : state) {
    engine::WorldConfig config;
    config.name = "bench";
    config.seed = 1;
    engine::World world(config);
    engine::World::Scope scope(world);
    brontel::app::ClientOptions options;
    options.fast = true;
    options.frames = static_cast<int>(state.range(0));
    brontel::app::ClientJob job(world, *settings, options);
    // A frame counts when the match was running, past the warm-up, both before and after it.
    long long lastCount = 0;
    bool counting = false;
    job.SetFrameObserver([&](long long frame) {
      const auto count = static_cast<long long>(bench::AllocationCount());
      const bool running = MatchRunning();
      if (counting && running) {
        figures.allocations += count - lastCount;
        ++figures.frames;
      }
      counting = running && frame >= kWarmUpFrames;
      lastCount = count;
    });
    job.Start();
    const auto begin = std::chrono::steady_clock::now();
    const brontel::app::MatchSummary summary = job.PlayMatch(1);
    figures.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    figures.simulated += static_cast<double>(summary.frames) / 60.0;
    state.SetLabel(summary.result);
  }
  return figures;
}

void BM_OfflineMatchFast(benchmark::State& state) {
  const MatchFigures figures = PlayMatches(state);
  state.counters["simSecondsPerWallSecond"] = figures.wall > 0.0 ? figures.simulated / figures.wall : 0.0;
  state.counters["allocationsPerFrame"] = figures.allocationsPerFrame();
}
BENCHMARK(BM_OfflineMatchFast)
    ->Arg(brontel::app::ClientOptions::kDefaultFrameBudget)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The same match as a check: a running match allocates nothing. The benchmark library drops the counters of
// a run that fails, so the figure is in the message too (and reported by the run above).
void BM_OfflineMatchAllocationFree(benchmark::State& state) {
  const MatchFigures figures = PlayMatches(state);
  state.counters["allocationsPerFrame"] = figures.allocationsPerFrame();
  if (figures.frames == 0) {
    state.SkipWithError("the match ended before its warm-up was over; no frame was measured");
  } else if (figures.allocations > 0) {
    const std::string message =
        "allocationsPerFrame=" + std::to_string(figures.allocationsPerFrame()) + ": " +
        std::to_string(figures.allocations) + " heap allocations in " + std::to_string(figures.frames) +
        " frames of the running match after warm-up; a running match allocates nothing";
    state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_OfflineMatchAllocationFree)
    ->Arg(brontel::app::ClientOptions::kDefaultFrameBudget)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
