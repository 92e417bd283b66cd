#include "engine/navigation/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"

namespace engine {

bool NavMeshSurface::BuildNavMesh() {
  return NavigationWorld::Of(world()).Build(*this);
}

// The scene's colliders may still be waking when the surface does; the build waits for the scene to be loaded
// or for the first query, whichever comes first.
void NavMeshSurface::OnCreated() {
  NavigationWorld::Of(world()).RequestBuild(*this);
}

void NavMeshSurface::OnDestroyed() {
  if (NavigationWorld* n = world().Get<NavigationWorld>()) n->Forget(*this);
}

}  // namespace engine
