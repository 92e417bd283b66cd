/*
 * Collects what callers ask of a body between physics steps. Moves are parked as pending poses,
 * while forces and torques are summed into accumulators, so the transform is read here but not
 * written. The body registers with its world's PhysicsWorld on creation and unregisters when it
 * goes.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Copies settings and velocities only. Registration, creation index, pending moves and collected
// forces keep their defaults, so the copy's destructor has nothing to unregister until the copy is
// registered itself.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf<Rigidbody>(other),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      freezeRotation(other.freezeRotation) {}

Rigidbody::~Rigidbody() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

// A parked move is visible at once: after MovePosition this returns the target even though the
// transform still holds the old place.
Vector3 Rigidbody::position() const {
  return pendingPosition_ ? *pendingPosition_ : transform().position();
}
Quaternion Rigidbody::rotation() const {
  return pendingRotation_ ? *pendingRotation_ : transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& position) {
  pendingPosition_ = position;
}
void Rigidbody::MoveRotation(const Quaternion& rotation) {
  pendingRotation_ = rotation.normalized();
}

// Mass is divided out here, so the accumulators hold accelerations and velocity changes; a later
// change of mass does not rescale them. With mass 2, a force of 10 adds 5 as Force and 10 as
// Acceleration.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // A non-positive mass would divide by zero; such a body takes forces as if it weighed 1.
  const float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      force_ += force / m;
      break;
    case ForceMode::Acceleration:
      force_ += force;
      break;
    case ForceMode::Impulse:
      velocityKick_ += force / m;
      break;
    case ForceMode::VelocityChange:
      velocityKick_ += force;
      break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  // Bodies turn as unit spheres: there is no inertia tensor to weigh torques with.
  const float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque / m;
      break;
    case ForceMode::Acceleration:
      torque_ += torque;
      break;
    case ForceMode::Impulse:
      angularKick_ += torque / m;
      break;
    case ForceMode::VelocityChange:
      angularKick_ += torque;
      break;
  }
}

void Rigidbody::OnCreated() {
  PhysicsWorld::Of(world()).Register(*this);
}

void Rigidbody::OnDestroyed() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

}  // namespace engine
