#pragma once

#include <cstdint>

namespace engine {

// One world's clock, advanced by World::Step. Scene time runs at timeScale; real time does not.
class Clock {
 public:
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  // Scene time of this frame; inside a physics step, the time of that step.
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  // Scaled length of this frame; inside a physics step, fixedDeltaTime.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float seconds);
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  int frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // Double-precision readings for the engine's own deadlines.
  double frameTimeExact() const { return time_; }
  double realtimeExact() const { return realtime_; }

 private:
  friend class World;
  void BeginFrame(float unscaledDt);
  bool NextFixedStep();  // advances fixed time when a step is due
  void EndFixedSteps() { inFixedStep_ = false; }

  double time_ = 0.0;
  double fixedTime_ = 0.0;
  double realtime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float fixedDeltaTime_ = kDefaultFixedDeltaTime;
  float timeScale_ = 1.0f;
  int frameCount_ = 0;
  bool inFixedStep_ = false;
};

// The current world's clock, for game code.
class Time {
 public:
  static float time();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float fixedTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

}  // namespace engine
