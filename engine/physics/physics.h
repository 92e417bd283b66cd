#pragma once

#include <string_view>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

// The current world's physics, for game code. Queries see colliders enabled on active objects, where their
// transforms stand at the time of the call.
class Physics {
 public:
  static constexpr int kAllLayers = LayerMask::kEverything;
  static constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;

  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  // Whether queries report trigger colliders (they do by default).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Colliders touching the sphere, in the order they were created.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              int layerMask = kAllLayers);
  // The same on the one layer of that name; an unknown name finds nothing (and is logged).
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              std::string_view layerName);
  // The same into `found` (cleared first), for callers that query every frame and keep one buffer.
  static void OverlapSphere(const Vector3& center, float radius, int layerMask,
                            std::vector<Collider*>& found);
  static void OverlapSphere(const Vector3& center, float radius, std::string_view layerName,
                            std::vector<Collider*>& found);

  // The nearest collider along the ray; a collider the ray starts inside is not hit.
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                      int layerMask = kDefaultRaycastLayers);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers);
  // Every collider along the ray, nearest first (creation order between equal distances).
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = Mathf::Infinity,
                                            int layerMask = kDefaultRaycastLayers);
  // Whether any collider lies on the segment from start to end.
  static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = kDefaultRaycastLayers);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       int layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
