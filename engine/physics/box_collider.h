#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A box that turns with its object.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  Vector3 size = Vector3::one();  // full edge lengths in the object's local space


 protected:
  Shape ComputeWorldShape() const override;
  std::array<float, 4> ShapeSettings() const override { return {size.x, size.y, size.z, 0.0f}; }
};

}  // namespace engine
