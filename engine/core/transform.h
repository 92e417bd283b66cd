#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

#define ENGINE_CORE_DEFINING_TRANSFORM
#include "engine/core/component.h"
#undef ENGINE_CORE_DEFINING_TRANSFORM

namespace engine {

// Placement of a game object: local position, rotation and scale relative to its parent; world values are
// derived on demand through the parent chain. Every object has exactly one, made with it.
class Transform : public Component {
 public:
  Transform() { Touch(); }

  Vector3 position() const;
  void SetPosition(const Vector3& worldPosition);
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Touch();
  }

  Quaternion rotation() const;
  void SetRotation(const Quaternion& worldRotation);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    Touch();
  }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch();
  }
  // World scale as the product of the scales up the chain (exact without rotated non-uniform scales).
  Vector3 lossyScale() const;

  Transform* parent() const { return parent_; }
  // keepWorld: the object keeps its world placement; else its local values stay as they are. A parent inside
  // this object's own subtree is refused (logged). Moving under a parent of another scene moves the object
  // to that scene.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform* root();
  std::size_t childCount() const { return children_.size(); }
  // Room for n children, so that parenting up to that many allocates nothing.
  void ReserveChildren(std::size_t n) { children_.reserve(n); }
  Transform* GetChild(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }
  // A direct child by name, or a path of names "a/b/c" below this one.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& ancestor) const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

  enum class Space { World, Self };
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  Vector3 TransformPoint(const Vector3& localPoint) const;
  Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
  Vector3 TransformDirection(const Vector3& localDirection) const { return rotation() * localDirection; }
  Vector3 InverseTransformDirection(const Vector3& worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
  }
  Vector3 TransformVector(const Vector3& localVector) const;

  // Moves (to a larger value, process-wide) whenever the world placement of this transform may have
  // changed: its own position, rotation, scale or parent, or those of an ancestor. Equal stamps mean an
  // unchanged placement, so what was worked out from it still holds.
  std::uint64_t PlacementStamp() const;

 private:
  friend class GameObject;
  friend class World;
  Transform(const Transform&) = delete;
  void CopyPlacement(const Transform& other);
  // Marks a change of the local placement or the parent.
  void Touch();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::uint64_t changed_ = 0;  // the placement clock's value at the last change
  std::vector<Transform*> children_;
  // Adds to children_, which starts with room for a few, so children joining one by one do not regrow it.
  void AppendChild(Transform* child) {
    if (children_.capacity() == 0) children_.reserve(kFirstChildRoom);
    children_.push_back(child);
  }
  static constexpr std::size_t kFirstChildRoom = 8;
};

}  // namespace engine

#include "engine/core/game_object.h"
