// One frame of a world with 1,000 objects of two components: time per frame and heap allocations per frame
// after warm-up (the target is none).
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

#include "allocation_counter.h"

namespace {

// Steps a world full of moving and spinning objects and reports the time and heap allocations of
// world.Step. The benchmark runs once without coroutines and once with ten, so the difference
// between the two shows what resuming them costs. The allocation count is read after the warm-up
// and again after the measured loop, which keeps object creation out of the figure.
class Mover : public engine::Component {
 public:
  engine::Vector3 velocity{1, 0, 0.5f};
  void OnUpdate() override {
    engine::Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + velocity * engine::Time::deltaTime());
  }
  // Changes only the velocity; OnUpdate turns it into movement, so the objects keep falling
  // faster.
  void OnPhysicsStep() override { velocity.y -= 9.81f * engine::Time::fixedDeltaTime(); }
};

class Spinner : public engine::Component {
 public:
  float degrees = 0;
  void OnLateUpdate() override {
    degrees += 90.0f * engine::Time::deltaTime();
    // At 1/60 s a step adds 1.5 degrees, so one subtraction is enough: 361.5 becomes 1.5.
    if (degrees > 360.0f) degrees -= 360.0f;
  }
};

class Ticker : public engine::Component {
 public:
  int ticks = 0;
  engine::Routine<> Tick() {
    // Never ends by itself; the co_await hands control back each pass, without which the step
    // would hang.
    while (true) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }
};

void BM_Frame1000Objects(benchmark::State& state) {
  engine::World world;
  engine::World::Scope scope(world);
  bool withRoutine = state.range(0) != 0;
  for (int i = 0; i < 1000; ++i) {
    engine::GameObject* go = engine::GameObject::Create("object");
    go->AddComponent<Mover>();
    go->AddComponent<Spinner>();
  }
  if (withRoutine) {
    // A few long-running routines, as a match has.
    for (int i = 0; i < 10; ++i) {
      auto* t = engine::GameObject::Create("ticker")->AddComponent<Ticker>();
      t->StartCoroutine(t->Tick());
    }
  }
  constexpr float kFrame = 1.0f / 60.0f;
  for (int i = 0; i < 120; ++i) world.Step(kFrame);  // warm-up: first frames, buffers at their size

  std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  std::uint64_t allocations = bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_Frame1000Objects)->Arg(0)->Arg(1)->ArgName("routines")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
