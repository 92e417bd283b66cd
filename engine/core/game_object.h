#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

class World;

// An object of a scene: name, tag, layer, active flag, a Transform and its components. Made with Create (or
// by Instantiate, or a scene or template builder) and owned by its world; Destroy removes it at the end of a
// frame.
class GameObject : public Object {
 public:
  // Creates an active object in the active scene, or under `parent` (at the parent's origin).
  static GameObject* Create(std::string name, Transform* parent = nullptr);

  std::string name;
  int layer = 0;

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself, all its ancestors active, and woken in a loaded scene.
  bool activeInHierarchy() const { return live_; }
  // Deactivating calls OnDisabled of the enabled components and stops their routines, for the whole subtree.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  Scene scene() const;
  bool destroyed() const { return destroying_ || !alive(); }

  // Adds a component; when the object is active its OnCreated and (if enabled) OnEnabled run before this
  // returns, else they wait for the object's activation.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object and its descendants, depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same into `found` (cleared first), which keeps its capacity.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = false) const;
  // This object and its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  std::size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(std::size_t i) const { return components_[i].get(); }

  // Named messages to this object's components (SendMessage) or also to its descendants' (BroadcastMessage).
  // Inactive objects get nothing; disabled components still receive. A component without a handler ignores
  // it.
  void SendMessage(std::string_view message) const { Deliver(message, nullptr, false); }
  template <class A>
  void SendMessage(std::string_view message, A&& argument) const {
    std::any a = MakeArgument(std::forward<A>(argument));
    Deliver(message, &a, false);
  }
  void BroadcastMessage(std::string_view message) const { Deliver(message, nullptr, true); }
  template <class A>
  void BroadcastMessage(std::string_view message, A&& argument) const {
    std::any a = MakeArgument(std::forward<A>(argument));
    Deliver(message, &a, true);
  }

  // Finds among the active objects of the loaded scenes (by tag also the inactive ones when asked). `Find`
  // takes a name or a path "a/b/c".
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag, bool includeInactive = false);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag, bool includeInactive = false);

  ~GameObject() override;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string name, int sceneHandle);

  template <class A>
  static std::any MakeArgument(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_convertible_v<D, std::string_view> && !std::is_same_v<D, std::string>) {
      return std::any(std::string(std::string_view(a)));
    } else {
      return std::any(std::forward<A>(a));
    }
  }
  void Attach(std::unique_ptr<Component> component);
  void Deliver(std::string_view message, const std::any* argument, bool descendants) const;
  template <class T>
  static bool Collect(const GameObject& go, bool includeInactive, std::vector<T*>* all, T** first);

  World* world_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int sceneHandle_ = 0;
  bool activeSelf_ = true;
  bool live_ = false;        // cached activeInHierarchy
  bool awake_ = false;       // hooks may run (false while a builder is still filling the object in)
  bool destroying_ = false;  // marked for the end-of-frame sweep
  bool swept_ = false;       // its components have had their last hooks
  unsigned char hooks_ = 0;  // the per-step hooks any of its components overrides
};

template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    return const_cast<Transform*>(&transform_);
  } else {
    for (const auto& c : components_) {
      if (T* t = detail::ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  if constexpr (std::is_same_v<T, Transform>) {
    out.push_back(const_cast<Transform*>(&transform_));
  } else {
    for (const auto& c : components_) {
      if (T* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    }
  }
  return out;
}

template <class T>
bool GameObject::Collect(const GameObject& go, bool includeInactive, std::vector<T*>* all, T** first) {
  if (!includeInactive && !go.live_) return true;
  if constexpr (std::is_same_v<T, Transform>) {
    T* t = const_cast<Transform*>(&go.transform_);
    if (first != nullptr) {
      *first = t;
      return false;
    }
    all->push_back(t);
  } else {
    for (const auto& c : go.components_) {
      if (T* t = detail::ComponentCast<T>(c.get())) {
        if (first != nullptr) {
          *first = t;
          return false;
        }
        all->push_back(t);
      }
    }
  }
  for (std::size_t i = 0; i < go.transform_.childCount(); ++i) {
    if (!Collect(go.transform_.GetChild(i)->gameObject(), includeInactive, all, first)) return false;
  }
  return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  Collect<T>(*this, includeInactive, nullptr, &found);
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> all;
  Collect<T>(*this, includeInactive, &all, nullptr);
  return all;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
  found.clear();
  Collect<T>(*this, includeInactive, &found, nullptr);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (T* c = t->gameObject().template GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
