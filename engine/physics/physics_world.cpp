#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Overlaps shallower than this are resting contact, not something to push out of.
constexpr float kSlop = 1e-4f;
// A moving body advances by at most half its thinnest extent per substep, so it cannot skip a wall.
constexpr int kMaxSubsteps = 64;
constexpr int kPushIterations = 4;
constexpr std::size_t kNeighbourReserve = 16;
constexpr float kSweepMargin = 0.05f;

float ThinnestExtent(const Shape& s) {
  switch (s.kind) {
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
      return s.radius;
    case ShapeKind::Box:
      return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
  }
  return s.radius;
}

void Translate(Shape& s, const Vector3& d) {
  s.center += d;
  s.segmentA += d;
  s.segmentB += d;
}

Aabb Union(const Aabb& a, const Aabb& b) {
  return {Vector3::Min(a.min, b.min), Vector3::Max(a.max, b.max)};
}

Aabb Expand(const Aabb& a, float m) {
  return {a.min - Vector3(m, m, m), a.max + Vector3(m, m, m)};
}

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Live(const Rigidbody& body) {
  return body.gameObject().activeInHierarchy() && !body.destroyed();
}

// Delivers a trigger report to the live components of `self`'s object.
template <class Hook>
void Deliver(Collider& self, Collider& other, Hook hook) {
  GameObject& go = self.gameObject();
  if (!go.activeInHierarchy()) return;
  // Components added by a handler are not called for this report; destroyed ones stay until the sweep.
  const std::size_t count = go.componentCount();
  for (std::size_t i = 0; i < count && i < go.componentCount(); ++i) {
    Component* c = go.GetComponentAt(i);
    if (c != nullptr && c->isActiveAndEnabled() && !c->destroyed()) (c->*hook)(other);
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  systemId_ = world_.AddFixedStepSystem([this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
  world_.RemoveSystem(systemId_);
  for (Collider* c : colliders_) {
    if (c != nullptr) c->physics_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    if (b != nullptr) b->physics_ = nullptr;
  }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* p = world.Get<PhysicsWorld>()) return *p;
  return world.Emplace<PhysicsWorld>(world);
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider.physics_ == this) return;
  collider.physics_ = this;
  collider.creationIndex_ = nextIndex_++;
  colliders_.push_back(&collider);
  if (!collider.isTrigger && collider.attachedRigidbody() == nullptr) ++staticGeneration_;
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.physics_ != this) return;
  collider.physics_ = nullptr;
  auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
  if (it != colliders_.end()) *it = nullptr;
  dirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& body) {
  if (body.physics_ == this) return;
  body.physics_ = this;
  body.creationIndex_ = nextIndex_++;
  bodies_.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody& body) {
  if (body.physics_ != this) return;
  body.physics_ = nullptr;
  auto it = std::find(bodies_.begin(), bodies_.end(), &body);
  if (it != bodies_.end()) *it = nullptr;
  dirty_ = true;
}

void PhysicsWorld::Compact() {
  if (!dirty_) return;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
  dirty_ = false;
}

void PhysicsWorld::Gather() {
  entries_.clear();
  for (Collider* c : colliders_) {
    if (c == nullptr || !c->isActiveAndEnabled() || c->destroyed()) continue;
    Rigidbody* body = c->attachedRigidbody();
    if (body != nullptr && (body->physics_ != this || !Live(*body))) body = nullptr;
    Shape shape = c->WorldShape();
    Aabb bounds = shape.Bounds();
    // A collider placed at a non-finite position touches nothing (and must not reach the sorting below).
    if (!Finite(bounds.min) || !Finite(bounds.max)) continue;
    entries_.push_back({c, body, shape, bounds});
  }
}

void PhysicsWorld::Regather() {
  // Only the step's own moves ran since Gather, and they move bodies: what hangs on no body stands where it
  // stood, so only the entries on bodies are placed again.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.body != nullptr) {
      e.shape = e.collider->WorldShape();
      e.bounds = e.shape.Bounds();
      if (!Finite(e.bounds.min) || !Finite(e.bounds.max)) continue;
    }
    if (kept != i) entries_[kept] = e;
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

void PhysicsWorld::Integrate(Rigidbody& b, float dt) const {
  b.velocity += b.velocityKick_ + b.force_ * dt;
  if (b.useGravity) b.velocity += gravity * dt;
  b.velocity *= std::clamp(1.0f - b.drag * dt, 0.0f, 1.0f);
  b.angularVelocity += b.angularKick_ + b.torque_ * dt;
  b.angularVelocity *= std::clamp(1.0f - b.angularDrag * dt, 0.0f, 1.0f);
}

void PhysicsWorld::TranslateEntries(const std::vector<int>& ids, const Vector3& delta) {
  for (int id : ids) {
    Translate(entries_[id].shape, delta);
    entries_[id].bounds.min += delta;
    entries_[id].bounds.max += delta;
  }
}

void PhysicsWorld::Step(float dt) {
  Compact();
  if (!(dt > 0.0f)) return;

  // Rotations and kinematic moves first, so every solid shape below stands where it will be this step.
  std::vector<std::pair<Rigidbody*, Vector3>>& moves = moves_;
  moves.clear();
  for (Rigidbody* b : bodies_) {
    if (b == nullptr || !Live(*b)) continue;
    Transform& t = b->transform();
    if (b->isKinematic) {
      if (b->pendingRotation_) t.SetRotation(*b->pendingRotation_);
      if (b->pendingPosition_) t.SetPosition(*b->pendingPosition_);
    } else {
      Integrate(*b, dt);
      if (b->pendingRotation_) {
        t.SetRotation(*b->pendingRotation_);
      } else if (!b->freezeRotation && b->angularVelocity.sqrMagnitude() > 1e-12f) {
        float radians = b->angularVelocity.magnitude() * dt;
        t.SetRotation(Quaternion::AngleAxis(radians * Mathf::Rad2Deg, b->angularVelocity.normalized()) *
                      t.rotation());
      }
      Vector3 d = b->velocity * dt;
      if (b->pendingPosition_) d += *b->pendingPosition_ - t.position();
      if (!Finite(d)) {
        // A broken velocity or move target would carry the body nowhere sensible: it stays where it is.
        world_.log().Warning("Physics: body \"" + b->name() + "\" was given a non-finite move; it stays put");
        b->velocity = Vector3::zero();
        d = Vector3::zero();
      }
      moves.emplace_back(b, d);
    }
    b->pendingPosition_.reset();
    b->pendingRotation_.reset();
    b->force_ = b->velocityKick_ = b->torque_ = b->angularKick_ = Vector3::zero();
  }

  Gather();
  moverOf_.clear();
  // Resized, not rebuilt, so the movers' lists keep their storage from step to step.
  // Grown, never shrunk: a shorter step must not free the lists of the movers past its end.
  moverCount_ = moves.size();
  if (movers_.size() < moverCount_) movers_.resize(moverCount_);
  for (std::size_t m = 0; m < moverCount_; ++m) {
    moverOf_.emplace_back(moves[m].first, static_cast<int>(m));
    movers_[m].body = moves[m].first;
    movers_[m].solids.clear();
    movers_[m].moved = Vector3::zero();
  }
  std::sort(moverOf_.begin(), moverOf_.end());
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const Entry& e = entries_[i];
    if (e.body == nullptr || e.collider->isTrigger) continue;
    if (int m = MoverOf(e.body); m >= 0) movers_[m].solids.push_back(i);
  }

  // Broadphase over the swept bounds of the movers, so each one tests only what it can reach this step.
  bounds_.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) bounds_[i] = entries_[i].bounds;
  for (std::size_t m = 0; m < moverCount_; ++m) {
    const Vector3& d = moves[m].second;
    for (int id : movers_[m].solids) {
      Aabb moved{bounds_[id].min + d, bounds_[id].max + d};
      bounds_[id] = Expand(Union(bounds_[id], moved), kSweepMargin);
    }
  }
  broadphase_.FindPairs(bounds_, pairs_);
  if (neighbours_.size() < entries_.size()) {
    // Lists for colliders that joined, made for all the entries' room at once and each with room for a
    // crowd of touching ones, so that no list grows in the steps after.
    const std::size_t from = neighbours_.size();
    neighbours_.resize(std::max(entries_.size(), entries_.capacity()));
    for (std::size_t n = from; n < neighbours_.size(); ++n) neighbours_[n].reserve(kNeighbourReserve);
  }
  for (std::size_t n = 0; n < entries_.size(); ++n) neighbours_[n].clear();
  for (const auto& [i, j] : pairs_) {
    const Entry& a = entries_[i];
    const Entry& b = entries_[j];
    if (a.collider->isTrigger || b.collider->isTrigger) continue;
    if (a.body != nullptr && a.body == b.body) continue;
    neighbours_[i].push_back(j);
    neighbours_[j].push_back(i);
  }

  for (std::size_t m = 0; m < moverCount_; ++m) MoveBody(movers_[m], moves[m].second, dt);

  UpdateTriggers();
}

void PhysicsWorld::MoveBody(Mover& mover, const Vector3& requested, float /*dt*/) {
  Rigidbody& body = *mover.body;
  Transform& t = body.transform();
  const Vector3 displacement = requested;
  if (mover.solids.empty()) {
    // Nothing solid to stop it (a body with only triggers): it goes where it is sent.
    t.SetPosition(t.position() + displacement);
    mover.moved = displacement;
    return;
  }

  std::vector<int>& candidates = candidates_;
  candidates.clear();
  float thinnest = Mathf::Infinity;
  for (int id : mover.solids) {
    thinnest = std::min(thinnest, ThinnestExtent(entries_[id].shape));
    candidates.insert(candidates.end(), neighbours_[id].begin(), neighbours_[id].end());
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  const float maxStep = std::max(thinnest * 0.5f, 0.01f);
  const float length = displacement.magnitude();
  Vector3 remaining = displacement;
  const float wanted = std::isfinite(length) ? std::ceil(length / maxStep) : static_cast<float>(kMaxSubsteps);
  const int substeps = wanted >= kMaxSubsteps ? kMaxSubsteps : std::max(1, static_cast<int>(wanted));

  Vector3 total;
  for (int s = 0; s < substeps; ++s) {
    Vector3 delta = remaining / static_cast<float>(substeps - s);
    TranslateEntries(mover.solids, delta);
    total += delta;
    remaining -= delta;
    if (candidates.empty()) continue;
    // The pushes against other bodies come first; the last ones are against static colliders only, so a body
    // squeezed between a moving body and the floor or a wall ends the step outside the static one (a push
    // along the other body's shortest axis may point down into the floor).
    bool lastPushByBody = false;
    for (int iteration = 0; iteration < 2 * kPushIterations; ++iteration) {
      const bool staticOnly = iteration >= kPushIterations;
      // The static pass is needed only when the pushes ran out on a contact with another body.
      if (iteration == kPushIterations && !lastPushByBody) break;
      // The deepest contact first: pushing out of it often clears the shallow ones (seams between floor
      // tiles).
      float bestDepth = kSlop;
      Vector3 bestNormal;
      int bestOther = -1;
      int bestSelf = -1;
      for (int id : mover.solids) {
        const Entry& self = entries_[id];
        for (int other : candidates) {
          const Entry& o = entries_[other];
          if (staticOnly && o.body != nullptr) continue;
          if (!self.bounds.Overlaps(o.bounds)) continue;
          std::optional<Penetration> p = Penetrate(self.shape, o.shape);
          if (p && p->depth > bestDepth) {
            bestDepth = p->depth;
            bestNormal = p->normal;
            bestOther = other;
            bestSelf = id;
          }
        }
      }
      if (bestOther < 0) break;  // clear of everything (the first pass looks at bodies and statics alike)
      lastPushByBody = entries_[bestOther].body != nullptr;
      Vector3 push = bestNormal * bestDepth;
      TranslateEntries(mover.solids, push);
      total += push;

      const float mu = std::max(
          0.0f, (entries_[bestSelf].collider->friction + entries_[bestOther].collider->friction) * 0.5f);
      Rigidbody* otherBody = entries_[bestOther].body;
      if (otherBody != nullptr && !otherBody->isKinematic) {
        // Two free bodies share the blow by their masses; neither bounces.
        float closing = Vector3::Dot(body.velocity - otherBody->velocity, bestNormal);
        if (closing < 0.0f) {
          float invA = 1.0f / (body.mass > 0.0f ? body.mass : 1.0f);
          float invB = 1.0f / (otherBody->mass > 0.0f ? otherBody->mass : 1.0f);
          float j = -closing / (invA + invB);
          body.velocity += bestNormal * (j * invA);
          otherBody->velocity -= bestNormal * (j * invB);
          Vector3 relative = body.velocity - otherBody->velocity;
          Vector3 slide = relative - bestNormal * Vector3::Dot(relative, bestNormal);
          float slideSpeed = slide.magnitude();
          if (slideSpeed > 1e-6f) {
            float cut = std::min(slideSpeed, mu * -closing) / slideSpeed / (invA + invB);
            body.velocity -= slide * (cut * invA);
            otherBody->velocity += slide * (cut * invB);
          }
        }
      } else {
        float vn = Vector3::Dot(body.velocity, bestNormal);
        if (vn < 0.0f) {
          body.velocity -= bestNormal * vn;
          // Friction takes off at most what the surface took along its normal (Coulomb's law over a step).
          Vector3 slide = body.velocity - bestNormal * Vector3::Dot(body.velocity, bestNormal);
          float slideSpeed = slide.magnitude();
          if (slideSpeed > 1e-6f) body.velocity -= slide * (std::min(slideSpeed, mu * -vn) / slideSpeed);
        }
      }
      // What is left of the move slides along the surface instead of pressing into it again.
      float rn = Vector3::Dot(remaining, bestNormal);
      if (rn < 0.0f) remaining -= bestNormal * rn;
    }
  }
  t.SetPosition(t.position() + total);
  mover.moved = total;
}

int PhysicsWorld::MoverOf(const Rigidbody* body) const {
  auto it = std::lower_bound(moverOf_.begin(), moverOf_.end(), std::pair<const Rigidbody*, int>(body, -1));
  return it != moverOf_.end() && it->first == body ? it->second : -1;
}

void PhysicsWorld::UpdateTriggers() {
  Regather();
  for (Entry& e : entries_) {
    if (e.body == nullptr || !e.collider->isTrigger || e.shape.kind != ShapeKind::Sphere) continue;
    const int m = MoverOf(e.body);
    if (m < 0 || movers_[m].moved.sqrMagnitude() < e.shape.radius * e.shape.radius * 0.25f) continue;
    // A fast trigger sphere (a shell) touches whatever it swept past this step, not only where it ended.
    e.shape = Shape::Capsule(e.shape.center - movers_[m].moved, e.shape.center, e.shape.radius);
    e.bounds = e.shape.Bounds();
  }
  bounds_.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) bounds_[i] = entries_[i].bounds;
  broadphase_.FindPairs(bounds_, pairs_);

  // Member lists, so a step reuses their storage; nothing below runs a step again while they are walked.
  std::vector<Overlap>& current = currentOverlaps_;
  current.clear();
  for (const auto& [i, j] : pairs_) {
    const Entry& a = entries_[i];
    const Entry& b = entries_[j];
    if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
    if (a.body == nullptr && b.body == nullptr) continue;
    if (a.body == b.body) continue;  // parts of one body do not trigger each other
    if (!engine::Overlap(a.shape, b.shape)) continue;
    // Entries are in creation order, so i < j gives a.creationIndex < b.creationIndex.
    current.push_back({a.collider->creationIndex(), b.collider->creationIndex(), Ref<Collider>(a.collider),
                       Ref<Collider>(b.collider), a.collider->epoch(), b.collider->epoch()});
  }
  auto key = [](const Overlap& o) { return std::make_pair(o.a, o.b); };
  std::sort(current.begin(), current.end(),
            [&](const Overlap& x, const Overlap& y) { return key(x) < key(y); });

  std::vector<Overlap>& exits = exits_;
  std::vector<Overlap>& enters = enters_;
  exits.clear();
  enters.clear();
  std::size_t i = 0, j = 0;
  while (i < overlaps_.size() || j < current.size()) {
    if (j == current.size() || (i < overlaps_.size() && key(overlaps_[i]) < key(current[j]))) {
      exits.push_back(overlaps_[i++]);
    } else if (i == overlaps_.size() || key(current[j]) < key(overlaps_[i])) {
      enters.push_back(current[j++]);
    } else {
      // The same pair: it goes on unless one side left and came back in between.
      if (overlaps_[i].epochA != current[j].epochA || overlaps_[i].epochB != current[j].epochB) {
        exits.push_back(overlaps_[i]);
        enters.push_back(current[j]);
      }
      ++i;
      ++j;
    }
  }
  overlaps_.swap(current);

  for (const Overlap& o : exits) {
    // A destroyed collider is gone: its overlaps end without a report, since there is nothing to name.
    if (!o.colliderA || !o.colliderB) continue;
    Deliver(*o.colliderA, *o.colliderB, &Component::OnTriggerExit);
    if (o.colliderA && o.colliderB) Deliver(*o.colliderB, *o.colliderA, &Component::OnTriggerExit);
  }
  for (const Overlap& o : enters) {
    if (!o.colliderA || !o.colliderB) continue;
    Deliver(*o.colliderA, *o.colliderB, &Component::OnTriggerEnter);
    if (o.colliderA && o.colliderB) Deliver(*o.colliderB, *o.colliderA, &Component::OnTriggerEnter);
  }
}

bool PhysicsWorld::QueryVisible(const Collider& c, int layerMask) const {
  return c.isActiveAndEnabled() && !c.destroyed() && LayerMask::Contains(layerMask, c.layer()) &&
         (queriesHitTriggers || !c.isTrigger);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                 std::vector<Collider*>& found) const {
  found.clear();
  if (!(radius >= 0.0f)) return;
  const Shape sphere = Shape::Sphere(center, radius);
  const Aabb box = sphere.Bounds();
  for (Collider* c : colliders_) {
    if (c == nullptr || !QueryVisible(*c, layerMask)) continue;
    Shape s = c->WorldShape();
    if (box.Overlaps(s.Bounds()) && engine::Overlap(sphere, s)) found.push_back(c);
  }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit) const {
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return false;
  bool any = false;
  RaycastHit best;
  for (Collider* c : colliders_) {
    if (c == nullptr || !QueryVisible(*c, layerMask)) continue;
    std::optional<RayHit> h = engine::Raycast(c->WorldShape(), origin, dir, maxDistance);
    if (h && (!any || h->distance < best.distance)) {
      best = {c, h->point, h->normal, h->distance};
      any = true;
    }
  }
  if (any && hit != nullptr) *hit = best;
  return any;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask) const {
  std::vector<RaycastHit> hits;
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return hits;
  for (Collider* c : colliders_) {
    if (c == nullptr || !QueryVisible(*c, layerMask)) continue;
    if (std::optional<RayHit> h = engine::Raycast(c->WorldShape(), origin, dir, maxDistance)) {
      hits.push_back({c, h->point, h->normal, h->distance});
    }
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace engine
