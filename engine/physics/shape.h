#pragma once

#include <optional>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

struct Aabb {
  Vector3 min;
  Vector3 max;

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
};

enum class ShapeKind { Sphere, Box, Capsule };

// A collider's shape placed in the world: scale already applied, so every test works in world units.
struct Shape {
  ShapeKind kind = ShapeKind::Sphere;
  Vector3 center;
  Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};  // box orientation
  Vector3 halfExtents;                                                      // box
  Vector3 segmentA, segmentB;                                               // capsule core segment
  float radius = 0.0f;                                                      // sphere and capsule

  static Shape Sphere(const Vector3& center, float radius);
  static Shape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
  // A capsule is the set of points within `radius` of the segment a..b.
  static Shape Capsule(const Vector3& a, const Vector3& b, float radius);

  Aabb Bounds() const;
  Vector3 ClosestPoint(const Vector3& p) const;
  bool Contains(const Vector3& p) const;
};

// Where shape `a` must move, and how far, to stop overlapping `b`: `normal` points away from b.
struct Penetration {
  Vector3 normal;
  float depth = 0.0f;
};

bool Overlap(const Shape& a, const Shape& b);
// Minimum translation separating a from b; nothing when they do not overlap.
std::optional<Penetration> Penetrate(const Shape& a, const Shape& b);

struct RayHit {
  float distance = 0.0f;
  Vector3 point;
  Vector3 normal;
};

// First entry of the ray (unit `direction`) into the shape within maxDistance. A ray that starts inside the
// shape does not hit it, so a cast from inside an object's own collider sees past it.
std::optional<RayHit> Raycast(const Shape& s, const Vector3& origin, const Vector3& direction,
                              float maxDistance);

}  // namespace engine
