#pragma once

#include "engine/core/component.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/physics/layer_mask.h"

namespace engine {

// Marks a scene as navigable: when the scene has loaded (or on the first navigation query before that), the
// world's navigation mesh is built from the static solid colliders of the loaded scenes with these settings.
// Colliders that move with a rigid body, triggers and disabled colliders are left out.
class NavMeshSurface : public ComponentOf<NavMeshSurface> {
 public:
  NavMeshBuildSettings settings;
  int layerMask = LayerMask::kEverything;  // layers whose colliders are geometry at all
  int notWalkableLayers = 0;               // layers whose colliders only block (their tops are not walkable)

  // Builds now from the scene as it stands; false (and an error in the log) when nothing walkable is found.
  bool BuildNavMesh();

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace engine
