/*
 * Turns linear progress into a blend factor, one formula per kind. Evaluate clamps and settles
 * both ends before the switch, so the formulas only see values strictly between 0 and 1.
 */
#include "engine/tween/easing.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
// The in-out curve squeezes each half into half the time, and this larger factor gives it a dip of
// its own.
constexpr float kBackInOut = kBack * 1.525f;

float OutBounce(float t) {
  // n is d squared, so the first arc, n * t * t, reaches exactly 1 at t = 1 / d. The later arcs
  // are the same parabola shifted to bottom out at 0.75, 0.9375 and 0.984375, and they meet at 1
  // too.
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  // Some formulas miss their ends: InExpo would give 2^-10 at 0, and OutExpo would fall short of 1
  // by as much.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float pi = Mathf::PI;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * pi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
      // Dips below 0 first: t = 0.5 gives about -0.088.
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                    2.0f) /
                       2.0f;
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::OutElastic:
      // A decaying sine around 1 with a period of 0.3: t = 0.15 gives about 1.35, t = 0.3 gives
      // 0.875.
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * pi / 3.0f)) + 1.0f;
  }
  return t;
}

}  // namespace engine
