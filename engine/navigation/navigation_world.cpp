/*
 * Turns static colliders into boxes, builds one navigation mesh from them and moves the agents
 * over it on each fixed step. Building is lazy: a request only sets a flag, and mesh() does the
 * work when a scene has loaded, a step runs or a caller asks. A change of the physics' static
 * generation makes mesh() rebuild too. Agents and this object point at each other, so Unregister
 * and the destructor both clear the agent's side.
 */
#include "engine/navigation/navigation_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Any unit vector not parallel to `axis`, crossed into a frame around it.
void FrameAround(const Vector3& axis, Vector3 frame[3]) {
  // An axis close to up would make the cross product with up almost zero and its direction
  // unreliable, so (0, 1, 0) is crossed with right instead.
  Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
  frame[0] = Vector3::Cross(helper, axis).normalized();
  frame[1] = axis;
  frame[2] = Vector3::Cross(frame[0], axis).normalized();
}

// Round shapes enter the mesh as the boxes around them: agents keep a little more clearance than needed.
void AddShape(NavGeometry& geometry, const Shape& s, int area) {
  switch (s.kind) {
    case ShapeKind::Box:
      geometry.AddBox(s.center, s.axes, s.halfExtents, area);
      break;
    case ShapeKind::Sphere: {
      const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
      geometry.AddBox(s.center, axes, Vector3(s.radius, s.radius, s.radius), area);
      break;
    }
    case ShapeKind::Capsule: {
      Vector3 axis = s.segmentB - s.segmentA;
      float length = axis.magnitude();
      Vector3 frame[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
      // A segment this short has no usable direction, and dividing by its length could blow up, so
      // the world axes stay.
      if (length > 1e-5f) FrameAround(axis / length, frame);
      // The axis is the frame's second entry, so the second half extent runs along it and includes
      // a cap: length 1 and radius 0.5 give 0.5, 1.0, 0.5.
      geometry.AddBox(s.center, frame, Vector3(s.radius, length * 0.5f + s.radius, s.radius), area);
      break;
    }
  }
}

}  // namespace

NavigationWorld::NavigationWorld(World& world) : world_(world) {
  systemId_ = world_.AddFixedStepSystem([this](float dt) { Step(dt); });
  sceneLoadedId_ = world_.scenes().AddSceneLoaded([this](const Scene&, LoadSceneMode) { mesh(); });
}

NavigationWorld::~NavigationWorld() {
  world_.RemoveSystem(systemId_);
  world_.scenes().RemoveSceneLoaded(sceneLoadedId_);
  // Slots emptied by Unregister stay in the list until the next step, hence the null check.
  for (NavMeshAgent* a : agents_) {
    if (a != nullptr) a->navigation_ = nullptr;
  }
}

NavigationWorld& NavigationWorld::Of(World& world) {
  if (NavigationWorld* n = world.Get<NavigationWorld>()) return *n;
  return world.Emplace<NavigationWorld>(world);
}

const NavMeshData* NavigationWorld::mesh() {
  // A mesh built at static generation 4 is rebuilt here once physics reports 5.
  if (!buildPending_ && surface_ && PhysicsWorld::Of(world_).staticGeneration() != builtFromStatics_) {
    buildPending_ = true;
  }
  if (buildPending_) {
    buildPending_ = false;
    if (NavMeshSurface* surface = surface_.get()) Build(*surface);
  }
  return mesh_.get();
}

NavGeometry NavigationWorld::CollectGeometry(int layerMask, int notWalkableLayers) const {
  NavGeometry geometry;
  PhysicsWorld& physics = PhysicsWorld::Of(world_);
  for (Collider* c : physics.colliders()) {
    if (c == nullptr || c->isTrigger || !c->isActiveAndEnabled() || c->destroyed()) continue;
    if (!LayerMask::Contains(layerMask, c->layer())) continue;
    // Whatever moves with a body (tanks, bots, projectiles) does not belong to the map.
    if (c->attachedRigidbody() != nullptr) continue;
    int area =
        LayerMask::Contains(notWalkableLayers, c->layer()) ? NavArea::kNotWalkable : NavArea::kWalkable;
    AddShape(geometry, c->WorldShape(), area);
  }
  return geometry;
}

bool NavigationWorld::Build(const NavMeshSurface& surface) {
  buildPending_ = false;
  surface_ = const_cast<NavMeshSurface*>(&surface);
  // Failed builds count too, because the old mesh is dropped either way and polygon references
  // into it no longer hold.
  ++version_;
  // Recorded before the outcome is known, so a failed build is not repeated by every mesh() call;
  // it waits for a new request, a direct Build or another generation.
  builtFromStatics_ = PhysicsWorld::Of(world_).staticGeneration();
  NavGeometry geometry = CollectGeometry(surface.layerMask, surface.notWalkableLayers);
  Result<std::unique_ptr<NavMeshData>> built = NavMeshData::Build(geometry, surface.settings);
  if (!built) {
    mesh_.reset();
    world_.log().Error("NavMesh: build failed: " + built.error().message);
    return false;
  }
  mesh_ = std::move(built.value());
  return true;
}

void NavigationWorld::RequestBuild(NavMeshSurface& surface) {
  surface_ = &surface;
  buildPending_ = true;
}

void NavigationWorld::Forget(const NavMeshSurface& surface) {
  // Only the surface in use may take the mesh away; forgetting another one changes nothing.
  if (surface_.get() != &surface) return;
  surface_ = nullptr;
  buildPending_ = false;
  mesh_.reset();
  ++version_;
}

void NavigationWorld::Register(NavMeshAgent& agent) {
  if (agent.navigation_ == this) return;
  agent.navigation_ = this;
  agents_.push_back(&agent);
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
  if (agent.navigation_ != this) return;
  agent.navigation_ = nullptr;
  auto it = std::find(agents_.begin(), agents_.end(), &agent);
  // The slot is emptied, not erased, because Step may be walking the list by index and erasing
  // would make it skip an agent.
  if (it != agents_.end()) *it = nullptr;
  dirty_ = true;
}

void NavigationWorld::Step(float dt) {
  if (dirty_) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), nullptr), agents_.end());
    dirty_ = false;
  }
  const NavMeshData* m = mesh();
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (m == nullptr || !(dt > 0.0f)) return;
  // Agents made by a handler during this walk start on the next step.
  const std::size_t count = agents_.size();
  for (std::size_t i = 0; i < count; ++i) {
    NavMeshAgent* a = agents_[i];
    if (a != nullptr && a->isActiveAndEnabled() && !a->destroyed()) a->Advance(*m, dt);
  }
}

}  // namespace engine
