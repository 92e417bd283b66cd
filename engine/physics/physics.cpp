/*
 * Static entry points for game code that forward to the PhysicsWorld of whichever world is current
 * at the call, so no state is kept here. Gravity and the trigger flag are read and written
 * directly on that world, while queries pass through to its methods. Layer names are turned into
 * masks first.
 */
#include "engine/physics/physics.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

PhysicsWorld& Current() {
  return PhysicsWorld::Of(World::Current());
}

}  // namespace

Transform* RaycastHit::transform() const {
  return collider != nullptr ? &collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
  return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

Vector3 Physics::gravity() {
  return Current().gravity;
}
// The fixed step reads this when it integrates, so a change first acts on the next step, and only
// on non-kinematic bodies with useGravity set.
void Physics::SetGravity(const Vector3& gravity) {
  Current().gravity = gravity;
}
bool Physics::queriesHitTriggers() {
  return Current().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  Current().queriesHitTriggers = hit;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
  std::vector<Collider*> found;
  OverlapSphere(center, radius, layerMask, found);
  return found;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              std::string_view layerName) {
  std::vector<Collider*> found;
  OverlapSphere(center, radius, layerName, found);
  return found;
}

void Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                            std::vector<Collider*>& found) {
  Current().OverlapSphere(center, radius, layerMask, found);
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::string_view layerName,
                            std::vector<Collider*>& found) {
  // Cleared before the name is checked, so an unknown or empty name cannot leave an earlier
  // query's results in a reused buffer.
  found.clear();
  int layer = LayerMask::NameToLayer(layerName);
  if (layer < 0) {
    World::Current().log().Warning("OverlapSphere: no layer named \"" + std::string(layerName) + "\"");
    return;
  }
  // The world's query takes a mask, not a layer number: "Player" is layer 8, so it passes 256.
  Current().OverlapSphere(center, radius, 1 << layer, found);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
  return Current().Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  // The caller's hit is written only when something was struck; on false it keeps its old
  // contents.
  return Current().Raycast(origin, direction, maxDistance, layerMask, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask) {
  return Current().RaycastAll(origin, direction, maxDistance, layerMask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask) {
  // The world normalizes the direction, so the separate distance is what ends the ray at `end`:
  // from (0,0,0) to (3,0,4) it is 5.
  return Current().Raycast(start, end - start, Vector3::Distance(start, end), layerMask, nullptr);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask) {
  return Current().Raycast(start, end - start, Vector3::Distance(start, end), layerMask, &hit);
}

}  // namespace engine
