#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;  // defined by the physics system
class GameObject;
class Transform;
class World;

namespace detail {

void ReportMessageMismatch(const Component& target, std::string_view message, bool missingArgument);

// Reads a message argument as T, converting between arithmetic types so that a handler taking float
// accepts an int argument.
template <class T>
bool ReadArgument(const std::any& arg, T& out) {
  if (const T* v = std::any_cast<T>(&arg)) {
    out = *v;
    return true;
  }
  if constexpr (std::is_arithmetic_v<T>) {
    if (const int* i = std::any_cast<int>(&arg)) return (out = static_cast<T>(*i)), true;
    if (const float* f = std::any_cast<float>(&arg)) return (out = static_cast<T>(*f)), true;
    if (const double* d = std::any_cast<double>(&arg)) return (out = static_cast<T>(*d)), true;
    if (const bool* b = std::any_cast<bool>(&arg)) return (out = static_cast<T>(*b)), true;
    if (const unsigned char* u = std::any_cast<unsigned char>(&arg)) return (out = static_cast<T>(*u)), true;
    if (const short* s = std::any_cast<short>(&arg)) return (out = static_cast<T>(*s)), true;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    if (const char* const* c = std::any_cast<const char*>(&arg)) return (out = *c), true;
  }
  return false;
}

// One address per type: the cheap identity that component lookups compare instead of running dynamic_cast.
template <class T>
struct TypeTag {
  static constexpr char tag = 0;
};
template <class T>
constexpr const void* TagOf() {
  return &TypeTag<T>::tag;
}

// The hooks the frame walks every step; a component whose type overrides none of them is skipped there.
enum HookBit : unsigned char {
  kHookPhysicsStep = 1 << 0,
  kHookUpdate = 1 << 1,
  kHookLateUpdate = 1 << 2,
  kAllHooks = kHookPhysicsStep | kHookUpdate | kHookLateUpdate,
};

}  // namespace detail

// Base of every scene component. The hooks are empty and named for the moment they run; the world calls them
// in the order written down in World::Step. A component is made only through GameObject::AddComponent, which
// binds its object before OnCreated runs.
class Component : public Object {
 public:
  Component() = default;
  // A copy keeps the enabled flag and the message handlers; it belongs to no object until added to one.
  Component(const Component& other);
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  // Disabling only stops this component's hooks (OnDisabled runs); its routines and invokes go on.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool destroyed() const { return destroying_ || !alive(); }

  // Lifecycle hooks.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnFirstFrame() {}
  virtual void OnUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // The type identity behind GetComponent: true for the tag of this component's type and of every base that
  // ComponentOf named. Types that are not a ComponentOf answer for Component only and are found with
  // dynamic_cast instead.
  using ComponentSelf = Component;
  virtual bool IsA(const void* tag) const { return tag == detail::TagOf<Component>(); }
  // The per-step hooks this component's type overrides (all of them when that cannot be told).
  virtual unsigned char HookMask() const { return detail::kAllHooks; }

  // Copy for Object::Instantiate of an existing object. Derive from ComponentOf<T> to get one; a component
  // without it is left out of copies (with a logged warning).
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  // Routines. The first step runs at once; the routine stops when this object is deactivated or destroyed.
  // Starting on an inactive object logs a warning and starts nothing.
  template <class T>
  Coroutine StartCoroutine(Routine<T>& routine) {
    return StartRoutine(routine.promise());
  }
  template <class T>
  Coroutine StartCoroutine(Routine<T>&& routine) {
    return StartRoutine(routine.promise());
  }
  void StopCoroutine(Coroutine coroutine);
  void StopAllCoroutines();

  // Named messages. A handler registered under a name that is already taken replaces the earlier one, so a
  // derived class overrides its base's handler by registering the same name.
  template <class D>
  void Handle(std::string name, void (D::*method)()) {
    static_assert(std::is_base_of_v<Component, D>);
    SetHandler(std::move(name), [method](Component& self, const std::any*) {
      (static_cast<D&>(self).*method)();
      return true;
    });
  }
  template <class D, class A>
  void Handle(std::string name, void (D::*method)(A)) {
    static_assert(std::is_base_of_v<Component, D>);
    using Arg = std::remove_cvref_t<A>;
    SetHandler(std::move(name), [method](Component& self, const std::any* arg) {
      if constexpr (std::is_same_v<Arg, std::any>) {
        (static_cast<D&>(self).*method)(arg != nullptr ? *arg : std::any());
        return true;
      } else {
        Arg value{};
        if (arg == nullptr || !detail::ReadArgument(*arg, value)) return false;
        (static_cast<D&>(self).*method)(value);
        return true;
      }
    });
  }
  bool HandlesMessage(std::string_view name) const;
  // Runs this component's handler of that name, if any; returns whether one ran.
  bool ReceiveMessage(std::string_view name, const std::any* argument = nullptr);

  // Calls the named handler of this component after `delay` seconds of scene time (then every `rate`
  // seconds).
  void Invoke(std::string name, float delay);
  void InvokeRepeating(std::string name, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

  // Shortcuts to the object's operations.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  void SendMessage(std::string_view name) const;
  void BroadcastMessage(std::string_view name) const;

 private:
  friend class GameObject;
  friend class World;
  friend void detail::ReportException(World&, const char*, const Component*);
  using HandlerFn = std::function<bool(Component&, const std::any*)>;
  struct MessageHandler {
    std::string name;
    HandlerFn fn;
  };

  Coroutine StartRoutine(detail::RoutinePromiseBase* promise);
  void SetHandler(std::string name, HandlerFn fn);

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;                     // OnCreated has run
  bool live_ = false;                        // OnEnabled has run and OnDisabled has not
  bool started_ = false;                     // OnFirstFrame has run
  bool destroying_ = false;                  // marked for the end-of-frame sweep
  bool swept_ = false;                       // OnDisabled / OnDestroyed have run for its destruction
  unsigned char hooks_ = detail::kAllHooks;  // HookMask(), read once when attached
  std::vector<MessageHandler> handlers_;
};

// Base for components that can be copied by Object::Instantiate: copy-constructs the derived type.
// `class Bullet : public engine::ComponentOf<Bullet>`; `class PlayerBot : public
// engine::ComponentOf<PlayerBot, Player>`.
namespace detail {

// Whether D (or a base between it and Component) overrides a hook: the member pointer then belongs to a
// class other than Component. An override that is not accessible from here counts as one.
#define ENGINE_DETAIL_OVERRIDES(D, Hook)                                           \
  [] {                                                                             \
    if constexpr (requires { &D::Hook; })                                          \
      return !std::is_same_v<decltype(&D::Hook), void (::engine::Component::*)()>; \
    else                                                                           \
      return true;                                                                 \
  }()

template <class D>
constexpr unsigned char HookMaskOf() {
  return static_cast<unsigned char>((ENGINE_DETAIL_OVERRIDES(D, OnPhysicsStep) ? kHookPhysicsStep : 0) |
                                    (ENGINE_DETAIL_OVERRIDES(D, OnUpdate) ? kHookUpdate : 0) |
                                    (ENGINE_DETAIL_OVERRIDES(D, OnLateUpdate) ? kHookLateUpdate : 0));
}
#undef ENGINE_DETAIL_OVERRIDES

// A type whose own ComponentOf gave it a tag; others are looked up with dynamic_cast.
template <class T>
concept TaggedComponent = std::is_base_of_v<Component, T> && requires {
  typename T::ComponentSelf;
} && std::is_same_v<typename T::ComponentSelf, std::remove_cv_t<T>>;

template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else if constexpr (TaggedComponent<T>) {
    return c != nullptr && c->IsA(TagOf<std::remove_cv_t<T>>()) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace detail

template <class D, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  using ComponentSelf = D;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<D>(static_cast<const D&>(*this));
  }
  bool IsA(const void* tag) const override { return tag == detail::TagOf<D>() || Base::IsA(tag); }
  unsigned char HookMask() const override { return detail::HookMaskOf<D>(); }
};

}  // namespace engine

// The shortcuts above need GameObject; transform.h includes it itself once Transform is complete.
#ifndef ENGINE_CORE_DEFINING_TRANSFORM
#include "engine/core/game_object.h"
#endif
