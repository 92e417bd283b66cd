#pragma once

namespace engine {

// Shapes of a change over normalised time: Evaluate maps progress 0..1 to a blend factor that starts at 0 and
// ends at 1 (the back and elastic kinds overshoot in between).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

struct Easing {
  // t is clamped to 0..1 first, so every kind gives exactly 0 at the start and 1 at the end.
  static float Evaluate(Ease ease, float t);
};

}  // namespace engine
