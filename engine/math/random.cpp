#include "engine/math/random.h"

namespace engine {

// Distributions are written out rather than taken from <random>, whose results differ between standard
// libraries: the same seed must give the same match everywhere.

int Random::NextRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = engine_();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::NextValue() {
  // 24 random bits over [0, 2^24], so both ends are reachable.
  std::uint64_t r = engine_() % ((1u << 24) + 1u);
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::NextRange(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * NextValue();
}

Vector2 Random::NextInsideUnitCircle() {
  for (;;) {
    Vector2 v(NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::NextInsideUnitSphere() {
  for (;;) {
    Vector3 v(NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f), NextRange(-1.0f, 1.0f));
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::NextOnUnitSphere() {
  for (;;) {
    Vector3 v = NextInsideUnitSphere();
    float sq = v.sqrMagnitude();
    if (sq > 1e-6f) return v / std::sqrt(sq);
  }
}

}  // namespace engine
