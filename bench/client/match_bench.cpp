// A whole offline match of the client's main job under --fast: simulated seconds per wall-clock second, and
// heap allocations per frame once the match has warmed up (pools filled, first shells fired). The map's
// navigation tiles come from the build, as on every device (client_launch_bench times whole launches).

#include <benchmark/benchmark.h>

#include <chrono>

#include "client/client_job.h"
#include "client/client_options.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"

#include "allocation_counter.h"

namespace {

constexpr long long kWarmUpFrames = 60 * 20;  // 20 simulated seconds

void BM_OfflineMatchFast(benchmark::State& state) {
  std::string error;
  auto settings =
      engine::Settings::FromJsonText(R"({"backend":{"passwordOpsLimit":1,"passwordMemLimitMiB":8}})", &error);
  double simulated = 0.0;
  double wall = 0.0;
  long long frames = 0;
  long long allocations = 0;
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
    long long startCount = 0;
    long long measured = 0;
    job.SetFrameObserver([&](long long frame) {
      if (frame == kWarmUpFrames) startCount = static_cast<long long>(bench::AllocationCount());
      if (frame > kWarmUpFrames) ++measured;
    });
    job.Start();
    const auto begin = std::chrono::steady_clock::now();
    const brontel::app::MatchSummary summary = job.PlayMatch(1);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulated += static_cast<double>(summary.frames) / 60.0;
    frames += measured;
    allocations += static_cast<long long>(bench::AllocationCount()) - startCount;
    state.SetLabel(summary.result);
  }
  state.counters["simSecondsPerWallSecond"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["allocationsPerFrame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_OfflineMatchFast)
    ->Arg(brontel::app::ClientOptions::kDefaultFrameBudget)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
