// Drawing a busy match frame at 1280x720 with the software renderer: eight tanks, their shells and effects,
// the HUD. Milliseconds per drawn frame and heap allocations per drawn frame once warmed up (the texts of the
// HUD rendered once, the lists grown). The match runs on between frames; only the drawing is measured. The
// count is process-wide: the embedded backend's worker thread, busy between frames, can land in a window now
// and then (about once in 600 frames), never the drawing itself.

#include <benchmark/benchmark.h>

#include <chrono>

#include "client/client_job.h"
#include "client/client_options.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/platform/settings.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "game/scenes/screen_layout.h"

#include "allocation_counter.h"

namespace {

constexpr int kMatchFrames = 60 * 25;  // into the match: tanks out, shells flying
constexpr int kWarmUpDraws = 300;

void BM_DrawBusyMatchFrame(benchmark::State& state) {
  std::string error;
  auto settings =
      engine::Settings::FromJsonText(R"({"backend":{"passwordOpsLimit":1,"passwordMemLimitMiB":8}})", &error);
  engine::WorldConfig config;
  config.name = "bench";
  config.seed = 3;
  engine::World world(config);
  engine::World::Scope scope(world);
  world.scenes().AddSceneLoaded(
      [&world](const engine::Scene&, engine::LoadSceneMode) { brontel::ApplyScreenLayout(world); });
  engine::display::DisplayConfig displayConfig;
  displayConfig.offscreen = true;
  displayConfig.audio = false;
  auto window = engine::display::Display::Open(displayConfig, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  brontel::app::ClientOptions options;
  options.fast = true;
  options.frames = kMatchFrames;
  brontel::app::ClientJob job(world, *settings, options);
  job.Start();
  job.PlayMatch(1);

  auto drawOne = [&] {
    window->PumpEvents(world);
    window->Draw(world);
    window->Present();
  };
  for (int i = 0; i < kWarmUpDraws; ++i) {
    world.Step(brontel::app::ClientJob::kFrameSeconds);
    drawOne();
  }
  double seconds = 0.0;
  long long frames = 0;
  long long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    world.Step(brontel::app::ClientJob::kFrameSeconds);
    state.ResumeTiming();
    const auto before = bench::AllocationCount();
    const auto begin = std::chrono::steady_clock::now();
    drawOne();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    allocations += static_cast<long long>(bench::AllocationCount() - before);
    state.PauseTiming();
    ++frames;
    state.ResumeTiming();
  }
  int meshes = 0;
  int particles = 0;
  world.ForEachObject([&](engine::GameObject& go) {
    if (!go.activeInHierarchy()) return true;
    if (go.GetComponent<engine::MeshRenderer>() != nullptr) ++meshes;
    if (auto* p = go.GetComponent<engine::ParticleSystem>(); p != nullptr && p->IsAlive()) ++particles;
    return true;
  });
  state.counters["msPerFrame"] = frames > 0 ? 1000.0 * seconds / static_cast<double>(frames) : 0.0;
  state.counters["allocationsPerFrame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["meshRenderers"] = meshes;
  state.counters["liveParticleSystems"] = particles;
}
BENCHMARK(BM_DrawBusyMatchFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
