#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  float radius = 0.5f;  // scaled by the object's largest scale

  Shape WorldShape() const override { return Shape::Sphere(WorldCenter(), radius * MaxScale()); }
};

}  // namespace engine
