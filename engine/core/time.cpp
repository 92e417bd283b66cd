/*
 * Advances the scaled, real and fixed time of a world and offers the current world's clock as
 * static functions. BeginFrame moves scene time on, and repeated calls to NextFixedStep then bring
 * fixed time up to it until one returns false.
 */
#include "engine/core/time.h"

#include "engine/core/world.h"

namespace engine {

namespace {
// Float frame lengths summed in double drift by far less than this; it keeps a step of exactly
// fixedDeltaTime from being missed by rounding.
constexpr double kStepTolerance = 1e-7;
// A step of zero would let NextFixedStep return true forever, as fixed time would never get past
// scene time.
constexpr float kMinFixedDeltaTime = 1e-4f;
}  // namespace

void Clock::SetFixedDeltaTime(float seconds) {
  fixedDeltaTime_ = seconds < kMinFixedDeltaTime ? kMinFixedDeltaTime : seconds;
}

void Clock::BeginFrame(float unscaledDt) {
  if (!(unscaledDt > 0.0f)) unscaledDt = 0.0f;  // also catches NaN
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDt;
  realtime_ += unscaledDt;
  deltaTime_ = unscaledDt * timeScale_;
  time_ += deltaTime_;
  inFixedStep_ = false;
}

bool Clock::NextFixedStep() {
  // From zero, a frame of 0.05 with a step of 0.02 gives steps at 0.02 and 0.04; the remaining
  // 0.01 carries over to the next frame.
  if (fixedTime_ + fixedDeltaTime_ <= time_ + kStepTolerance) {
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
  }
  inFixedStep_ = false;
  return false;
}

float Time::time() {
  return World::Current().time().time();
}
float Time::deltaTime() {
  return World::Current().time().deltaTime();
}
float Time::unscaledDeltaTime() {
  return World::Current().time().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
  return World::Current().time().fixedDeltaTime();
}
void Time::SetFixedDeltaTime(float seconds) {
  World::Current().time().SetFixedDeltaTime(seconds);
}
float Time::fixedTime() {
  return World::Current().time().fixedTime();
}
float Time::realtimeSinceStartup() {
  return World::Current().time().realtimeSinceStartup();
}
float Time::timeScale() {
  return World::Current().time().timeScale();
}
void Time::SetTimeScale(float scale) {
  World::Current().time().SetTimeScale(scale);
}
int Time::frameCount() {
  return World::Current().time().frameCount();
}

}  // namespace engine
