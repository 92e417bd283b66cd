/*
 * Result record of a ray cast; a default-made hit has a null collider and zero distance.
 */
#pragma once

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;

  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

}  // namespace engine
