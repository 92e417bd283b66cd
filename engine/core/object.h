#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/frame_pool.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class World;

namespace detail {

// One entry of the process-wide identity table. Slots are never freed, only reused with a higher generation,
// so a weak reference can always read its slot, even after its world is gone.
struct ObjectSlot {
  std::atomic<std::uint32_t> generation{1};
  ObjectSlot* nextFree = nullptr;
};

ObjectSlot* AcquireSlot(std::uint32_t& generation);
void ReleaseSlot(ObjectSlot* slot);

// Walks the components of the loaded scenes in hook order; stops when the visitor returns false.
using ComponentVisitor = bool (*)(Component* component, void* context);
void VisitComponents(bool includeInactive, ComponentVisitor visitor, void* context);

// Defined with Component: a component's type test without dynamic_cast where its type allows.
template <class T>
T* ComponentCast(Component* c);

}  // namespace detail

// Base of everything that lives in a world and can be referred to weakly: game objects and components.
// Also the home of the engine's object-level operations (instantiate, destroy, find by type).
class Object {
 public:
  Object();
  // A copy is a new object with an identity of its own.
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Objects come and go all through a match (shells, effects, floating texts); their storage is recycled
  // through per-thread free lists by size (beside the routine frames') instead of going back to the heap. The
  // virtual destructor hands the dynamic type's size to the delete.
  static void* operator new(std::size_t size) {
    return detail::AllocateFrame(size, detail::Storage::Objects);
  }
  static void operator delete(void* object, std::size_t size) noexcept {
    detail::FreeFrame(object, size, detail::Storage::Objects);
  }

  // False once the object has been destroyed (swept at the end of a frame).
  bool alive() const {
    return slot_ != nullptr && slot_->generation.load(std::memory_order_relaxed) == generation_;
  }

  const detail::ObjectSlot* slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }

  // Copies a registered template (see Templates) into the active scene, or under `parent`. Returns nullptr
  // and logs an error when no template has that name.
  static GameObject* Instantiate(const std::string& templateName);
  static GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent = nullptr);
  // Deep copy of an object, its descendants and their components. References inside the copied hierarchy
  // (Ref fields of the copied components) are pointed at the copies; references outside it are kept.
  static GameObject* Instantiate(const GameObject* original);
  static GameObject* Instantiate(const GameObject* original, Transform* parent);
  static GameObject* Instantiate(const GameObject* original, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent = nullptr);

  // Deferred to the end of the frame (or `delay` seconds of scene time later). Destroying an object destroys
  // its descendants; their components get OnDisabled (when enabled) and OnDestroyed.
  static void Destroy(GameObject* object, float delay = 0.0f);
  static void Destroy(Component* component, float delay = 0.0f);
  static void Destroy(GameObject& object, float delay = 0.0f) { Destroy(&object, delay); }

  // Moves the object's whole hierarchy (from its root) into the world's persistent scene.
  static void DontDestroyOnLoad(GameObject* object);
  static void DontDestroyOnLoad(GameObject& object) { DontDestroyOnLoad(&object); }

  // First / all components of type T in the loaded scenes, in creation order; active and enabled ones only
  // unless includeInactive.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  // The same into `found` (cleared first), for searches repeated every frame into one kept buffer.
  template <class T>
  static void FindObjectsOfType(std::vector<T*>& found, bool includeInactive = false);

 protected:
  // Used by the world when it sweeps a destroyed object: every weak reference to it reads empty from now on.
  void Invalidate();

 private:
  friend class World;
  detail::ObjectSlot* slot_ = nullptr;
  std::uint32_t generation_ = 0;
};

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  detail::VisitComponents(
      includeInactive,
      [](Component* c, void* ctx) {
        if (T* t = detail::ComponentCast<T>(c)) {
          *static_cast<T**>(ctx) = t;
          return false;
        }
        return true;
      },
      &found);
  return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> found;
  FindObjectsOfType(found, includeInactive);
  return found;
}

template <class T>
void Object::FindObjectsOfType(std::vector<T*>& found, bool includeInactive) {
  found.clear();
  detail::VisitComponents(
      includeInactive,
      [](Component* c, void* ctx) {
        if (T* t = detail::ComponentCast<T>(c)) static_cast<std::vector<T*>*>(ctx)->push_back(t);
        return true;
      },
      &found);
}

}  // namespace engine
