#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_data.h"

namespace engine {

class NavigationWorld;

// Moves its object over the navigation mesh towards a destination, along the shortest path, in the fixed
// step. It places itself on the mesh when it first steps (or at Warp) and follows its transform when
// something else moves it.
class NavMeshAgent : public ComponentOf<NavMeshAgent> {
 public:
  NavMeshAgent() = default;
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  float speed = 3.5f;             // units per second
  float angularSpeed = 120.0f;    // degrees per second the object turns towards where it goes
  float stoppingDistance = 0.0f;  // stops this far from the destination (along the path)
  float radius = 0.5f;
  float height = 2.0f;
  int areaMask = NavArea::kAllAreas;
  bool isStopped = false;  // keeps the path but does not move
  bool updatePosition = true;
  bool updateRotation = true;

  // Plans a path from where the agent stands; false (logged) when the agent is not on a mesh.
  bool SetDestination(const Vector3& target);
  // The requested destination as it lies on the mesh (the end of the path), or the last one asked for.
  Vector3 destination() const { return destination_; }
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }
  void ResetPath();
  // Places the agent on the mesh at `position` (its nearest mesh point); the path is dropped.
  bool Warp(const Vector3& position);

  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }  // paths are planned at once
  // True while the path ends short of the destination (it cannot be reached).
  bool pathPartial() const { return partial_; }
  bool isOnNavMesh() const { return poly_ != 0; }
  // Length of the path still ahead; 0 without a path.
  float remainingDistance() const;
  Vector3 velocity() const { return velocity_; }
  const std::vector<Vector3>& pathCorners() const { return corners_; }

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  friend class NavigationWorld;
  // One fixed step along the path.
  void Advance(const NavMeshData& mesh, float dt);
  bool PlaceOnMesh(const NavMeshData& mesh);
  bool Plan(const NavMeshData& mesh);
  void TurnTowards(const Vector3& direction, float dt);

  NavigationWorld* navigation_ = nullptr;
  std::uint64_t meshVersion_ = 0;  // the mesh the polygon below refers to
  NavPolyRef poly_ = 0;
  Vector3 lastPosition_;
  Vector3 destination_;
  Vector3 requested_;
  std::vector<Vector3> corners_;
  std::size_t nextCorner_ = 0;
  Vector3 velocity_;
  bool hasPath_ = false;
  bool partial_ = false;
  bool wantsPath_ = false;
};

}  // namespace engine
