#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

// A particle effect, headless: it keeps the state that game code and tests read. It emits for `duration`
// (for ever when looping); its last particles live `startLifetime` more, and it counts as playing until then.
// With playOnAwake it starts whenever its object is switched on, as pooled effects expect.
class ParticleSystem final : public ComponentOf<ParticleSystem> {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    Color startColor = Color::white();
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float simulationSpeed = 1.0f;
    int maxParticles = 1000;
  };

  MainModule main;
  // Taken from the world's random source at every Play while useAutoRandomSeed is set.
  std::uint32_t randomSeed = 0;
  bool useAutoRandomSeed = true;

  // The descendants' systems follow when withChildren is set.
  void Play(bool withChildren = true);
  // Emission ends; live particles fade out over their lifetime unless cleared.
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped && !IsAlive(); }
  bool isEmitting() const;
  bool IsAlive() const;  // emitting or particles still live
  float time() const { return static_cast<float>(time_); }
  int playCount() const { return playCount_; }  // Play calls that started it, for tests

  void Tick(float dt);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class Fn>
  void ForTree(bool withChildren, Fn&& fn);

  State state_ = State::Stopped;
  double time_ = 0.0;      // since Play
  double stoppedAt_ = -1;  // time of Stop while particles fade; < 0: not fading
  int playCount_ = 0;
};

}  // namespace engine
