#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A capsule along one local axis: `height` is its full length, end caps included.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
 public:
  enum Direction { kX = 0, kY = 1, kZ = 2 };

  float radius = 0.5f;
  float height = 2.0f;
  int direction = kY;


 protected:
  Shape ComputeWorldShape() const override;
  std::array<float, 4> ShapeSettings() const override {
    return {radius, height, static_cast<float>(direction), 0.0f};
  }
};

}  // namespace engine
