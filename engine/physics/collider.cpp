/*
 * Ties colliders to their physics world and turns their local settings into world-space shapes.
 * WorldShape keeps the last result and calls the subclass's ComputeWorldShape only when the
 * placement stamp, the center or the values from ShapeSettings differ. A subclass setting that
 * shapes the result must therefore be in ShapeSettings, or changing it leaves a stale shape.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return gameObject().GetComponentInParent<Rigidbody>();
}

int Collider::layer() const {
  return gameObject().layer;
}

Vector3 Collider::WorldCenter() const {
  return transform().TransformPoint(center);
}

float Collider::MaxScale() const {
  Vector3 s = transform().lossyScale();
  return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void Collider::OnCreated() {
  PhysicsWorld::Of(world()).Register(*this);
}

void Collider::OnDisabled() {
  ++epoch_;
}

void Collider::OnDestroyed() {
  ++epoch_;
  if (physics_ != nullptr) physics_->Unregister(*this);
}

Shape Collider::WorldShape() const {
  const std::uint64_t stamp = transform().PlacementStamp();
  const std::array<float, 4> settings = ShapeSettings();
  const float values[7] = {center.x, center.y, center.z, settings[0], settings[1], settings[2], settings[3]};
  std::array<std::uint32_t, 7> key;
  // Compared as bits, a NaN setting equals itself; compared as floats it would force a new shape
  // on every call.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = std::bit_cast<std::uint32_t>(values[i]);
  if (!shapeKnown_ || stamp != shapeStamp_ || key != shapeKey_) {
    shape_ = ComputeWorldShape();
    shapeStamp_ = stamp;
    shapeKey_ = key;
    shapeKnown_ = true;
  }
  return shape_;
}

Shape BoxCollider::ComputeWorldShape() const {
  Vector3 s = transform().lossyScale();
  Vector3 half(std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
               std::fabs(size.z * s.z) * 0.5f);
  return Shape::Box(WorldCenter(), transform().rotation(), half);
}

Shape CapsuleCollider::ComputeWorldShape() const {
  Vector3 s = transform().lossyScale();
  // Keeps the index into the scale and axis vectors valid: a direction of 5 is treated as 2.
  const int axis = std::clamp(direction, 0, 2);
  float along = std::fabs(s[axis]);
  float across = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (i != axis) across = std::max(across, std::fabs(s[i]));
  }
  // The larger cross scale wins, since a capsule has one radius. At scale 1, radius 0.5 and height
  // 2 leave a half segment of 2 * 0.5 - 0.5 = 0.5.
  float r = radius * across;
  // The core segment is what is left of the height after the two caps; a short capsule is a sphere.
  float halfSegment = std::max(height * along * 0.5f - r, 0.0f);
  Vector3 localAxis;
  localAxis[axis] = 1.0f;
  Vector3 worldAxis = transform().rotation() * localAxis;
  Vector3 c = WorldCenter();
  return Shape::Capsule(c - worldAxis * halfSegment, c + worldAxis * halfSegment, r);
}

}  // namespace engine
