#pragma once

#include "engine/math/vector3.h"

namespace engine {

// A half line from `origin` along `direction` (normalised when made through the constructor).
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward();

  Ray() = default;
  Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
