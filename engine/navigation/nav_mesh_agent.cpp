#include "engine/navigation/nav_mesh_agent.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_world.h"

namespace engine {
namespace {

// Closer than this to a corner counts as being on it.
constexpr float kCornerReached = 0.01f;
// A transform that moved between two steps was moved by something else: a nudge (a body resting on the floor,
// a network correction) only moves the agent's footing; a jump (a respawn) also plans the path again.
constexpr float kNudged = 1e-3f;
constexpr float kJumped = 0.25f;

}  // namespace

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : ComponentOf<NavMeshAgent>(other),
      speed(other.speed),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      areaMask(other.areaMask),
      isStopped(other.isStopped),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation) {}

NavMeshAgent::~NavMeshAgent() {
  if (navigation_ != nullptr) navigation_->Unregister(*this);
}

void NavMeshAgent::OnCreated() {
  NavigationWorld::Of(world()).Register(*this);
  corners_.reserve(NavMeshData::kMaxCorners);  // the most a planned path holds
}

void NavMeshAgent::OnDestroyed() {
  if (navigation_ != nullptr) navigation_->Unregister(*this);
}

bool NavMeshAgent::PlaceOnMesh(const NavMeshData& mesh) {
  Vector3 nearest;
  poly_ = mesh.FindNearestPoly(transform().position(), areaMask, &nearest);
  meshVersion_ = navigation_ != nullptr ? navigation_->meshVersion() : 0;
  if (poly_ == 0) return false;
  if (updatePosition) transform().SetPosition(nearest);
  lastPosition_ = transform().position();
  return true;
}

bool NavMeshAgent::Plan(const NavMeshData& mesh) {
  corners_.clear();
  nextCorner_ = 0;
  hasPath_ = false;
  partial_ = false;
  bool partial = false;
  if (!mesh.FindPath(transform().position(), requested_, areaMask, corners_, &partial)) return false;
  destination_ = corners_.back();
  partial_ = partial;
  nextCorner_ = 1;
  hasPath_ = remainingDistance() > kCornerReached;
  if (!hasPath_) corners_.clear();
  return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  requested_ = target;
  destination_ = target;
  wantsPath_ = true;
  const NavMeshData* mesh = navigation_ != nullptr ? navigation_->mesh() : nullptr;
  bool placed =
      mesh != nullptr && ((poly_ != 0 && meshVersion_ == navigation_->meshVersion()) || PlaceOnMesh(*mesh));
  if (!placed) {
    world().log().Warning("SetDestination: agent \"" + name() + "\" is not on a navigation mesh");
    return false;
  }
  return Plan(*mesh);
}

void NavMeshAgent::ResetPath() {
  corners_.clear();
  nextCorner_ = 0;
  hasPath_ = false;
  partial_ = false;
  wantsPath_ = false;
  velocity_ = Vector3::zero();
}

bool NavMeshAgent::Warp(const Vector3& position) {
  const NavMeshData* mesh = navigation_ != nullptr ? navigation_->mesh() : nullptr;
  if (mesh == nullptr) return false;
  Vector3 nearest;
  NavPolyRef poly = mesh->FindNearestPoly(position, areaMask, &nearest);
  if (poly == 0) return false;
  poly_ = poly;
  meshVersion_ = navigation_->meshVersion();
  transform().SetPosition(nearest);
  lastPosition_ = nearest;
  ResetPath();
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (corners_.empty() || nextCorner_ >= corners_.size()) return 0.0f;
  float total = Vector3::Distance(transform().position(), corners_[nextCorner_]);
  for (std::size_t i = nextCorner_ + 1; i < corners_.size(); ++i)
    total += Vector3::Distance(corners_[i - 1], corners_[i]);
  return total;
}

void NavMeshAgent::TurnTowards(const Vector3& direction, float dt) {
  Vector3 flat(direction.x, 0.0f, direction.z);
  if (!updateRotation || flat.sqrMagnitude() < 1e-8f) return;
  Quaternion target = Quaternion::LookRotation(flat);
  transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), target, angularSpeed * dt));
}

void NavMeshAgent::Advance(const NavMeshData& mesh, float dt) {
  velocity_ = Vector3::zero();
  if (poly_ == 0 || meshVersion_ != navigation_->meshVersion()) {
    if (!PlaceOnMesh(mesh)) return;
    if (wantsPath_) Plan(mesh);
  } else if (float moved = Vector3::Distance(transform().position(), lastPosition_); moved > kNudged) {
    Vector3 nearest;
    NavPolyRef poly = mesh.FindNearestPoly(transform().position(), areaMask, &nearest);
    lastPosition_ = transform().position();
    if (poly == 0) {
      poly_ = 0;
      return;
    }
    poly_ = poly;
    if (moved > kJumped && wantsPath_) Plan(mesh);
  }
  if (!hasPath_ || isStopped) return;

  const Vector3 start = transform().position();
  float budget = std::min(speed * dt, remainingDistance() - stoppingDistance);
  Vector3 at = start;
  // Each pass either reaches the next corner or ends the step, so the walk always ends.
  while (budget > 1e-5f && nextCorner_ < corners_.size()) {
    const Vector3 corner = corners_[nextCorner_];
    const Vector3 to = corner - at;
    const float gap = to.magnitude();
    const bool toCorner = gap <= budget;
    const Vector3 goal = toCorner ? corner : at + to * (budget / gap);
    const Vector3 reached = mesh.MoveAlongSurface(poly_, at, goal, areaMask);
    budget -= Vector3::Distance(at, reached);
    at = reached;
    if (toCorner && Vector3::Distance(at, corner) <= kCornerReached) {
      ++nextCorner_;
      continue;
    }
    break;  // the step's distance is used up, or a wall stopped it short and it goes on from there next step
  }
  if (updatePosition) transform().SetPosition(at);
  lastPosition_ = transform().position();
  velocity_ = (at - start) / dt;
  TurnTowards(at - start, dt);
  if (nextCorner_ >= corners_.size()) {
    // The end of the path: a full path is done with; a partial one stays, ending where the mesh does.
    if (!partial_) {
      hasPath_ = false;
      wantsPath_ = false;
      corners_.clear();
      nextCorner_ = 0;
    }
  }
}

}  // namespace engine
