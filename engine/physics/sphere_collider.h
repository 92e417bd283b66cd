#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  float radius = 0.5f;  // scaled by the object's largest scale


 protected:
  Shape ComputeWorldShape() const override { return Shape::Sphere(WorldCenter(), radius * MaxScale()); }
  std::array<float, 4> ShapeSettings() const override { return {radius, 0.0f, 0.0f, 0.0f}; }
};

}  // namespace engine
