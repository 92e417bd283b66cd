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

  Shape WorldShape() const override;
};

}  // namespace engine
