#pragma once

#include <cstdint>
#include <random>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// A seedable random source. Each world owns one, so a seed and a frame step reproduce a match exactly.
// The static calls use the current world's generator (Random::Current(), defined with the world).
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) : engine_(seed) {}

  void Seed(std::uint64_t seed) { engine_.seed(seed); }

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int NextRange(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float NextRange(float minInclusive, float maxInclusive);
  float NextValue();  // [0, 1]
  Vector2 NextInsideUnitCircle();
  Vector3 NextInsideUnitSphere();
  Vector3 NextOnUnitSphere();

  static Random& Current();
  static int Range(int minInclusive, int maxExclusive) { return Current().NextRange(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Current().NextRange(minInclusive, maxInclusive); }
  static float value() { return Current().NextValue(); }
  static Vector2 insideUnitCircle() { return Current().NextInsideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Current().NextInsideUnitSphere(); }
  static Vector3 onUnitSphere() { return Current().NextOnUnitSphere(); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
