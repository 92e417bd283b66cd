#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/physics/shape.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the sphere, box and capsule colliders. A collider belongs to its world's physics from its creation
// to its destruction; it is in contacts and queries while it is enabled on an active object.
class Collider : public Component {
 public:
  Collider() = default;
  // A copy takes the settings, not the registration: it registers when its own object wakes.
  Collider(const Collider& other)
      : Component(other), isTrigger(other.isTrigger), center(other.center), friction(other.friction) {}
  ~Collider() override;

  bool isTrigger = false;
  Vector3 center;  // in the object's local space
  // Sliding friction against what it rests on (the two sides' values are averaged); 0 slides forever.
  float friction = 0.6f;

  // The rigid body this collider moves with: the nearest one on its object or an ancestor.
  Rigidbody* attachedRigidbody() const;
  int layer() const;
  // The collider in world units, from the transform as it stands now; worked out again only when the
  // transform's placement or the collider's settings changed since it last was.
  Shape WorldShape() const;
  Aabb bounds() const { return WorldShape().Bounds(); }
  Vector3 ClosestPoint(const Vector3& point) const { return WorldShape().ClosestPoint(point); }

  void OnCreated() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  // Creation order within the world's physics; 0 until registered.
  std::uint64_t creationIndex() const { return creationIndex_; }
  // Changes whenever the collider drops out (disabled, deactivated), so an overlap never survives it.
  std::uint32_t epoch() const { return epoch_; }

 protected:
  // The shape from the transform and the settings as they stand.
  virtual Shape ComputeWorldShape() const = 0;
  // The settings the shape is made from besides `center` (size, radius, ...), compared bit for bit.
  virtual std::array<float, 4> ShapeSettings() const = 0;
  Vector3 WorldCenter() const;
  float MaxScale() const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  std::uint64_t creationIndex_ = 0;
  std::uint32_t epoch_ = 0;
  mutable Shape shape_;
  mutable std::uint64_t shapeStamp_ = 0;
  mutable std::array<std::uint32_t, 7> shapeKey_{};
  mutable bool shapeKnown_ = false;
};

}  // namespace engine
