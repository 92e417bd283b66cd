#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

namespace detail {

// While a hierarchy is being copied, every Ref copied along with its components is noted, so that refs that
// point inside the original hierarchy can afterwards be pointed at the copies.
class CloneMap;
using RefRemapFn = void (*)(void* ref, const CloneMap& map);
extern thread_local CloneMap* tCloneInProgress;
void NoteClonedRef(void* ref, RefRemapFn remap);
void ForgetClonedRef(void* ref);
Object* MapClone(const CloneMap& map, const Object* original);

}  // namespace detail

// Weak handle to a game object or component. Reads as empty (nullptr) once its target has been destroyed;
// checked where it is used, so stored references never dangle.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Assign(other.get());
    Note();
  }
  Ref(const Ref& other) : slot_(other.slot_), generation_(other.generation_), target_(other.target_) { Note(); }
  Ref& operator=(const Ref& other) = default;
  Ref& operator=(T* target) {
    Assign(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Assign(nullptr);
    return *this;
  }
  ~Ref() {
    if (detail::tCloneInProgress != nullptr) detail::ForgetClonedRef(this);
  }

  T* get() const {
    return slot_ != nullptr && slot_->generation.load(std::memory_order_relaxed) == generation_ ? target_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() { Assign(nullptr); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  void Assign(T* target) {
    if (target == nullptr) {
      slot_ = nullptr;
      generation_ = 0;
      target_ = nullptr;
      return;
    }
    const Object* object = target;
    slot_ = object->slot();
    generation_ = object->generation();
    target_ = target;
  }
  void Note() {
    if (detail::tCloneInProgress != nullptr && target_ != nullptr) detail::NoteClonedRef(this, &Remap);
  }
  static void Remap(void* self, const detail::CloneMap& map) {
    Ref* ref = static_cast<Ref*>(self);
    T* target = ref->get();
    if (target == nullptr) return;
    if (Object* copy = detail::MapClone(map, target)) {
      if (T* typed = dynamic_cast<T*>(copy)) ref->Assign(typed);
    }
  }

  const detail::ObjectSlot* slot_ = nullptr;
  std::uint32_t generation_ = 0;
  T* target_ = nullptr;
};

}  // namespace engine
