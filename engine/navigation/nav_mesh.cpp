/*
 * Answers mesh queries for game code by looking up the current world's mesh on each call, so no
 * mesh pointer is held between calls.
 */
#include "engine/navigation/nav_mesh.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"

namespace engine {

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) {
  const NavMeshData* mesh = NavigationWorld::Of(World::Current()).mesh();
  if (mesh == nullptr) {
    // Clears whatever an earlier query left in the caller's hit.
    hit = NavMeshHit{};
    return false;
  }
  return mesh->SamplePosition(point, hit, maxDistance, areaMask);
}

bool NavMesh::available() {
  return NavigationWorld::Of(World::Current()).mesh() != nullptr;
}

}  // namespace engine
