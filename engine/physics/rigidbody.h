#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
  Force,           // mass-dependent, applied over the step
  Acceleration,    // ignores mass, applied over the step
  Impulse,         // mass-dependent, applied at once
  VelocityChange,  // ignores mass, applied at once
};

// Moves its object (and the colliders on it and below it) under gravity, forces and contacts in the fixed
// step. A kinematic body moves only through MovePosition and MoveRotation and is not pushed by anything.
class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  Vector3 velocity;
  Vector3 angularVelocity;  // radians per second about each world axis
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  Vector3 position() const;
  Quaternion rotation() const;
  // Moves the body to `position` in the next fixed step; a solid body is stopped by what lies in its way.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  void OnCreated() override;
  void OnDestroyed() override;

  std::uint64_t creationIndex() const { return creationIndex_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  std::uint64_t creationIndex_ = 0;
  std::optional<Vector3> pendingPosition_;
  std::optional<Quaternion> pendingRotation_;
  Vector3 force_;         // per-step acceleration collected from forces
  Vector3 velocityKick_;  // immediate velocity change collected from impulses
  Vector3 torque_;
  Vector3 angularKick_;
};

}  // namespace engine
