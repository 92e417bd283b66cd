/*
 * Runs the playback state of particle systems without simulating single particles. Play, Stop,
 * Pause and Clear change the state of one system or its tree, and Tick moves the clock that
 * decides when emission and fading end. A system joins its world's ParticleSimulation on creation,
 * which ticks it each frame while it is active and enabled.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <vector>

#include "engine/animation/tick_list.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Advances the world's particle systems after OnUpdate.
class ParticleSimulation {
 public:
  static ParticleSimulation& Of(World& world) {
    // The frame system is registered only when the simulation is first created; doing it on each
    // call would tick every system several times a frame.
    if (ParticleSimulation* s = world.Get<ParticleSimulation>()) return *s;
    ParticleSimulation& s = world.Emplace<ParticleSimulation>();
    World* w = &world;
    world.AddFrameSystem(FramePhase::AfterUpdate, [w](float dt) {
      // Looked up each frame instead of captured, so a world that no longer holds the simulation
      // is simply skipped.
      if (ParticleSimulation* sim = w->Get<ParticleSimulation>()) {
        sim->systems.ForEach([dt](ParticleSystem& p) {
          if (p.isActiveAndEnabled()) p.Tick(dt);
        });
      }
    });
    return s;
  }
  void Add(ParticleSystem& p) { systems.Add(p); }
  TickList<ParticleSystem> systems;
};

}  // namespace

template <class Fn>
void ParticleSystem::ForTree(bool withChildren, Fn&& fn) {
  fn(*this);
  if (!withChildren) return;
  // Systems under switched-off children stay as they are, as nothing of theirs is shown.
  for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(false)) {
    // The search may return this system too, and fn has already run on it.
    if (p != this) fn(*p);
  }
}

void ParticleSystem::OnCreated() {
  ParticleSimulation::Of(world()).Add(*this);
}

void ParticleSystem::OnEnabled() {
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisabled() {
  // Switching off drops the fading particles as well, so re-enabling starts from a plain stopped
  // state and playOnAwake begins a new run.
  state_ = State::Stopped;
  time_ = 0.0;
  stoppedAt_ = -1.0;
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // Resuming keeps the clock, the seed and the play count; only a start from Stopped resets
    // them.
    if (p.state_ == State::Paused) {
      p.state_ = State::Playing;
      return;
    }
    if (p.state_ == State::Playing) return;
    if (p.useAutoRandomSeed)
      p.randomSeed = static_cast<std::uint32_t>(p.world().random().NextRange(0, 0x7fffffff));
    p.state_ = State::Playing;
    p.time_ = 0.0;
    p.stoppedAt_ = -1.0;
    ++p.playCount_;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForTree(withChildren, [clear](ParticleSystem& p) {
    // A second Stop must not move the mark, or the fade would start over.
    if (p.state_ != State::Stopped && !clear) p.stoppedAt_ = p.time_;
    if (clear) p.stoppedAt_ = -1.0;
    p.state_ = State::Stopped;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Playing) p.state_ = State::Paused;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) { p.stoppedAt_ = -1.0; });
}

bool ParticleSystem::isEmitting() const {
  return state_ == State::Playing && (main.loop || time_ < main.duration);
}

bool ParticleSystem::IsAlive() const {
  if (state_ != State::Stopped) return true;
  return stoppedAt_ >= 0.0 && time_ < stoppedAt_ + main.startLifetime;
}

void ParticleSystem::Tick(float dt) {
  if (state_ == State::Paused) return;
  // Nothing is playing or fading, so the clock stands still.
  if (state_ == State::Stopped && stoppedAt_ < 0.0) return;
  // A negative simulation speed counts as 0, so time never runs backwards through it.
  time_ += static_cast<double>(dt) * std::max(0.0f, main.simulationSpeed);
  // With duration 5 and lifetime 5 a one-shot emits until 5 but stays Playing until 10, when its
  // last particles are gone. It then needs no fade of its own.
  if (state_ == State::Playing && !main.loop && time_ >= main.duration + main.startLifetime) {
    state_ = State::Stopped;
    stoppedAt_ = -1.0;
  }
  if (state_ == State::Stopped && stoppedAt_ >= 0.0 && time_ >= stoppedAt_ + main.startLifetime)
    stoppedAt_ = -1.0;
}

}  // namespace engine
