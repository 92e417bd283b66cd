/*
 * Stores each placement relative to the parent and derives world values by walking up the parent
 * chain on each call. Setters turn world input into local values and call Touch, and
 * PlacementStamp takes the newest stamp along the chain, so a move of an ancestor shows as well.
 * SetParent keeps parent_ and the parent's children_ in agreement and refuses cycles, on which the
 * upward walks would never end.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/world.h"

namespace engine {

namespace {

// An axis scaled to zero can't be inverted; giving 0 keeps infinity and NaN out of the results.
float SafeDivide(float a, float b) {
  return b == 0.0f ? 0.0f : a / b;
}

Vector3 Divide(const Vector3& a, const Vector3& b) {
  return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}

}  // namespace

namespace {

// One clock for every transform of the process (worlds may step on different threads), so a stamp is never
// handed out twice.
std::atomic<std::uint64_t> gPlacementClock{0};

}  // namespace

void Transform::Touch() {
  // fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough, since the
  // counter only has to give distinct, growing numbers and publishes no other data.
  changed_ = gPlacementClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t Transform::PlacementStamp() const {
  std::uint64_t stamp = changed_;
  // With a stamp of 7 here and 12 on the parent the result is 12, so a reader that kept 7 sees the
  // change although the local values are the same.
  for (const Transform* t = parent_; t != nullptr; t = t->parent_) stamp = std::max(stamp, t->changed_);
  return stamp;
}

Vector3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& worldPosition) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
  Touch();
}

Quaternion Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& worldRotation) {
  Quaternion local =
      parent_ != nullptr ? Quaternion::Inverse(parent_->rotation()) * worldRotation : worldRotation;
  // Normalized so that rounding doesn't build up over repeated products.
  localRotation_ = local.normalized();
  Touch();
}

// A product per axis that ignores rotation, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
  // Scale, then rotate, then shift: with position (1,0,0), scale 2 and no rotation, the point
  // (3,0,0) becomes (7,0,0) in the parent.
  Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, localPoint);
  return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
  // Undoes TransformPoint from the outermost parent inwards, with the steps reversed: for the same
  // numbers, 7 less 1 is 6, and 6 divided by 2 is 3.
  Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
  return Divide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(const Vector3& localVector) const {
  Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, localVector);
  return parent_ != nullptr ? parent_->TransformVector(inParent) : inParent;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  GameObject& self = gameObject();
  if (parent != nullptr) {
    if (&parent->gameObject().world() != &self.world()) {
      self.world().log().Error("SetParent: " + self.name + " cannot move under an object of another world");
      return;
    }
    // IsChildOf is also true for the transform itself, so this one test covers both cases.
    if (parent->IsChildOf(*this)) {
      self.world().log().Error("SetParent: " + self.name +
                               " cannot move under itself or its own descendant " +
                               parent->gameObject().name);
      return;
    }
  }
  // Read before relinking, because these values are derived through the old parent.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  // Needed even when the local values stay as they are: the chain above is a different one, and
  // its stamps alone could be older than one a reader has kept.
  Touch();
  if (parent != nullptr) {
    parent->AppendChild(this);
    int scene = parent->gameObject().sceneHandle_;
    // The whole subtree follows the new parent into its scene. Detaching to no parent leaves the
    // scene handle unchanged.
    if (scene != self.sceneHandle_) {
      struct Mover {
        static void Move(GameObject& go, int handle) {
          go.sceneHandle_ = handle;
          go.world_->StructureChanged();
          for (Transform* child : go.transform_.children_) Move(child->gameObject(), handle);
        }
      };
      Mover::Move(self, scene);
    }
  }
  if (keepWorld) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 6 under a parent scale of 3 gives a local 2. Where the parent's axis is 0,
    // the local scale becomes 0 too.
    localScale_ = parent != nullptr ? Divide(worldScale, parent->lossyScale()) : worldScale;
    Touch();
  }
  self.world().Refresh(self);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (parent_ != nullptr) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  // Roots are ordered by creation within their scene.
  int index = 0;
  const GameObject& self = gameObject();
  int result = 0;
  // Counts the roots of the same scene that are visited before this one, so the cost grows with
  // the number of objects in the world.
  self.world().ForEachObject([&](GameObject& go) {
    if (&go == &self) {
      result = index;
      return false;
    }
    if (go.transform().parent() == nullptr && go.sceneHandle_ == self.sceneHandle_) ++index;
    return true;
  });
  return result;
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;  // roots keep their creation order
  auto& list = parent_->children_;
  std::erase(list, this);
  // Clamped to the list without this child: in A, B, C, moving A to 1 gives B, A, C, and moving it
  // to 99 puts it last.
  std::size_t at = index < 0 ? 0 : std::min(static_cast<std::size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* at = this;
  while (!nameOrPath.empty()) {
    std::size_t slash = nameOrPath.find('/');
    // For "Arm/Hand" this is "Arm", then "Hand", where substr takes the rest as no slash is left.
    // The first child with a matching name is followed, without trying a later one of the same
    // name if the path fails further down.
    std::string_view part = nameOrPath.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->gameObject().name == part) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    nameOrPath.remove_prefix(slash + 1);
  }
  // An empty path never leaves the start and gives null, not this transform.
  return at == this ? nullptr : const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes; multiplying the world rotation on
  // the left, as below, turns about the world's.
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 direction = worldPoint - position();
  // Within about 1e-6 units of the point there is no usable direction, so the rotation is kept.
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

// Copies local values, so the world placements agree only if the parents' do.
void Transform::CopyPlacement(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  Touch();
}

}  // namespace engine
