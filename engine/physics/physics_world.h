#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/physics/broadphase.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/shape.h"

namespace engine {

class Collider;
class Rigidbody;
class World;

// One world's physics: its colliders and bodies in creation order, the fixed step that moves the bodies and
// reports trigger contacts, and the queries. Lives in the world's service slot; made on first use.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics, made (and hooked into its fixed step) when first asked for.
  static PhysicsWorld& Of(World& world);

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);

  // One fixed step: bodies move under gravity, forces and requested moves, solid shapes are kept apart, then
  // trigger contacts that began or ended are reported.
  void Step(float dt);

  // Into `found`, cleared first.
  void OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& found) const;
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
               RaycastHit* hit) const;
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     int layerMask) const;

  // Registered colliders in creation order (entries of destroyed ones may be null until the next step).
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // Counts static solid colliders as they are added, so the navigation mesh knows when the map grew.
  std::uint64_t staticGeneration() const { return staticGeneration_; }
  // Trigger overlaps currently known (pairs reported as entered and not yet as exited).
  std::size_t overlapCount() const { return overlaps_.size(); }

 private:
  struct Entry {
    Collider* collider;
    Rigidbody* body;  // attached body, when it is live
    Shape shape;
    Aabb bounds;
  };
  struct Overlap {
    std::uint64_t a, b;  // creation indices, a < b
    Ref<Collider> colliderA, colliderB;
    std::uint32_t epochA, epochB;
  };
  struct Mover {
    Rigidbody* body;
    std::vector<int> solids;  // entries of its own solid colliders
    Vector3 moved;            // how far it went this step
  };

  void Compact();
  void Gather();
  // Gather again after the step's moves, placing only the colliders on bodies anew.
  void Regather();
  void Integrate(Rigidbody& body, float dt) const;
  void MoveBody(Mover& mover, const Vector3& displacement, float dt);
  void TranslateEntries(const std::vector<int>& ids, const Vector3& delta);
  void UpdateTriggers();
  bool QueryVisible(const Collider& collider, int layerMask) const;

  World& world_;
  int systemId_ = 0;
  std::uint64_t nextIndex_ = 1;
  std::uint64_t staticGeneration_ = 0;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  bool dirty_ = false;

  // Scratch of one step, kept to reuse its storage.
  std::vector<Entry> entries_;
  std::vector<Aabb> bounds_;
  std::vector<std::pair<int, int>> pairs_;
  std::vector<std::vector<int>> neighbours_;
  std::vector<Mover> movers_;  // the first moverCount_ are this step's
  std::size_t moverCount_ = 0;
  std::vector<std::pair<Rigidbody*, Vector3>> moves_;
  // Body -> index into movers_, sorted by body; a flat list keeps its storage where a hash map frees nodes.
  std::vector<std::pair<const Rigidbody*, int>> moverOf_;
  std::vector<int> candidates_;
  Broadphase broadphase_;
  std::vector<Overlap> overlaps_;  // sorted by (a, b)
  std::vector<Overlap> currentOverlaps_, exits_, enters_;

  // The index into movers_ of a body moving this step, or -1.
  int MoverOf(const Rigidbody* body) const;
};

}  // namespace engine
