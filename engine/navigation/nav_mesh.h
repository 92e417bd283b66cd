#pragma once

#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_data.h"

namespace engine {

// The current world's navigation mesh, for game code.
class NavMesh {
 public:
  static constexpr int AllAreas = NavArea::kAllAreas;

  // The nearest point of the mesh within maxDistance of `point`; false (and an empty hit) when there is none
  // or no mesh has been built.
  static bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask);
  // Whether the world has a mesh (built from the scene's surface when it loaded, or on first use).
  static bool available();
};

}  // namespace engine
