#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/navigation/nav_mesh_data.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;
class World;

// One world's navigation: the mesh of the loaded map, its agents in creation order, and the fixed-step system
// that moves them. Lives in the world's service slot; made on first use.
class NavigationWorld {
 public:
  explicit NavigationWorld(World& world);
  ~NavigationWorld();
  NavigationWorld(const NavigationWorld&) = delete;
  NavigationWorld& operator=(const NavigationWorld&) = delete;

  static NavigationWorld& Of(World& world);

  // The mesh, built first if a surface asked for one since the last build or static colliders were added to
  // the map since (buildings placed at the map's first frame); null without one.
  const NavMeshData* mesh();
  // Counts builds, so agents know when the polygons they stand on belong to an older mesh.
  std::uint64_t meshVersion() const { return version_; }

  // Geometry of the static solid colliders of the loaded scenes, as a surface with these layers would see it.
  NavGeometry CollectGeometry(int layerMask, int notWalkableLayers) const;
  bool Build(const NavMeshSurface& surface);
  void RequestBuild(NavMeshSurface& surface);
  void Forget(const NavMeshSurface& surface);

  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);

  // Moves every agent by one fixed step.
  void Step(float dt);

 private:
  World& world_;
  int systemId_ = 0;
  int sceneLoadedId_ = 0;
  std::unique_ptr<NavMeshData> mesh_;
  std::uint64_t version_ = 0;
  Ref<NavMeshSurface> surface_;  // the surface the mesh belongs to
  bool buildPending_ = false;
  std::uint64_t builtFromStatics_ = 0;  // the physics' static generation the mesh was built from
  std::vector<NavMeshAgent*> agents_;
  bool dirty_ = false;
};

}  // namespace engine
