// One frame of a match-sized scene of engine systems: 100 animated objects whose looping clips raise events,
// 50 looping audio sources, 20 particle effects and two joysticks read every physics step. Time per frame and
// heap allocations per frame after warm-up (the target is none).
#include <benchmark/benchmark.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/input/joystick.h"
#include "engine/render/particle_system.h"

#include "allocation_counter.h"

namespace {

// The event name given to Handle has to match the one in the clip, "Step", for OnStep to run.
class Footsteps : public engine::Component {
 public:
  Footsteps() { Handle("Step", &Footsteps::OnStep); }
  void OnStep() { ++steps; }
  int steps = 0;
};

class Driver : public engine::Component {
 public:
  engine::Ref<engine::Joystick> move;
  engine::Ref<engine::Joystick> fire;
  float sum = 0.0f;
  void OnPhysicsStep() override {
    // Both references stay empty until the setup code assigns them after AddComponent, hence the
    // tests before each read.
    if (move) sum += move->Direction().x;
    if (fire) sum += fire->Direction().y;
  }
};

class Stick : public engine::InputSource {
 public:
  void Poll(engine::InputState& input, float dt) override {
    t += dt;
    // Ramps x from 0 to 1 over the first second of polled time, then holds it at 1.
    input.SetStick("Move", {t > 1.0f ? 1.0f : t, 0});
    input.SetStick("Fire", {0, 1});
  }
  float t = 0.0f;
};

void BM_SystemsFrame(benchmark::State& state) {
  engine::World world;
  // GameObject::Create takes no world argument, so the scope has to be open before the first
  // object is made.
  engine::World::Scope scope(world);
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddFloat("Speed");
  // The clip lasts 0.5 s and raises its event at 0.25 s, so 100 looping objects raise about 200
  // events per simulated second.
  controller->AddState("Run", engine::AnimationClip{"Run", 0.5f, true, {{0.25f, "Step"}}});
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* go = engine::GameObject::Create("tank");
    go->AddComponent<engine::Animator>(controller);
    go->AddComponent<Footsteps>();
  }
  auto loop = engine::AudioClip::Make("engine", 1.0f);
  for (int i = 0; i < 50; ++i) {
    auto* source = engine::GameObject::Create("speaker")->AddComponent<engine::AudioSource>();
    source->clip = loop;
    source->loop = true;
    source->Play();
  }
  for (int i = 0; i < 20; ++i) engine::GameObject::Create("fx")->AddComponent<engine::ParticleSystem>();
  engine::InputState::Of(world).SetSource(std::make_unique<Stick>());
  auto* move = engine::GameObject::Create("move")->AddComponent<engine::FixedJoystick>();
  auto* fire = engine::GameObject::Create("fire")->AddComponent<engine::FixedJoystick>();
  // The channel names must equal those Stick writes, or the joysticks would not see its values.
  move->channel = "Move";
  fire->channel = "Fire";
  auto* driver = engine::GameObject::Create("driver")->AddComponent<Driver>();
  driver->move = move;
  driver->fire = fire;

  constexpr float kFrame = 1.0f / 60.0f;
  // 120 steps are two simulated seconds: four passes of the run clip, two of the audio loop, and
  // the stick's ramp finished, so first-use allocations fall before the count starts.
  for (int i = 0; i < 120; ++i) world.Step(kFrame);

  std::uint64_t before = bench::AllocationCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  // Read before the counter is stored, because adding an entry to state.counters can itself
  // allocate.
  std::uint64_t allocations = bench::AllocationCount() - before;
  // An average over all timed frames, so one allocation in 1000 frames shows as 0.001 rather than
  // vanishing.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
}
BENCHMARK(BM_SystemsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
