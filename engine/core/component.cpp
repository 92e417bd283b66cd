/*
 * Carries out what a component asks of its object and world: it reads names, tags and the
 * transform there, turns enabling into OnEnabled and OnDisabled, and hands routines and timed
 * invokes to the world. Messages run through a list of named handlers kept here. The plain lookups
 * and message shortcuts need an attached object, while the routine and invoke calls check for one
 * first.
 */
#include "engine/core/component.h"

#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

void ReportMessageMismatch(const Component& target, std::string_view message, bool missingArgument) {
  target.world().log().Warning(
      "Message " + std::string(message) + " to " + target.name() +
      (missingArgument ? ": the handler needs an argument" : ": the argument does not fit"));
}

}  // namespace detail

// The other members take their defaults, so a copy starts unattached, not created and not live,
// and gets its own OnCreated once added to an object.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), handlers_(other.handlers_) {}

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}
World& Component::world() const {
  return gameObject_->world();
}
const std::string& Component::name() const {
  return gameObject_->name;
}
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is kept even when no hook can run yet; GameObject::Attach and World::Activate
  // read it when they wake the component.
  if (gameObject_ == nullptr || !gameObject_->live_ || !created_ || destroying_) return;
  if (enabled && !live_) {
    // Set before the hook runs, so an OnEnabled that disables the component again finds it live
    // and gets its OnDisabled.
    live_ = true;
    if (!started_) world().firstFramePending_ = true;
    detail::Guarded(world(), "OnEnabled", this, [this] { OnEnabled(); });
  } else if (!enabled && live_) {
    live_ = false;
    detail::Guarded(world(), "OnDisabled", this, [this] { OnDisabled(); });
  }
}

Coroutine Component::StartRoutine(detail::RoutinePromiseBase* promise) {
  if (promise == nullptr) return {};
  // The enabled flag is not tested, so a disabled component on a live object can still start
  // routines.
  if (gameObject_ == nullptr || !gameObject_->live_ || destroyed()) {
    World* w = gameObject_ != nullptr ? &world() : World::CurrentOrNull();
    std::string who = gameObject_ != nullptr ? gameObject_->name : std::string("a component without object");
    if (w != nullptr) w->log().Warning("StartCoroutine: " + who + " is inactive; the routine does not start");
    return {};
  }
  return world().routines().Start(promise, this);
}

void Component::StopCoroutine(Coroutine coroutine) {
  if (gameObject_ != nullptr) world().routines().Stop(coroutine);
}

void Component::StopAllCoroutines() {
  if (gameObject_ != nullptr) world().routines().StopOwnedBy(this);
}

void Component::SetHandler(std::string name, HandlerFn fn) {
  // Keeps names unique in the list, which is why ReceiveMessage can stop at the first match.
  for (auto& h : handlers_) {
    if (h.name == name) {
      h.fn = std::move(fn);
      return;
    }
  }
  handlers_.push_back({std::move(name), std::move(fn)});
}

bool Component::HandlesMessage(std::string_view name) const {
  for (const auto& h : handlers_) {
    if (h.name == name) return true;
  }
  return false;
}

bool Component::ReceiveMessage(std::string_view name, const std::any* argument) {
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].name != name) continue;
    // Held by value: the handler may register handlers and move the list.
    HandlerFn fn = handlers_[i].fn;
    // A handler that throws leaves this true, so it is not reported as an argument mismatch.
    bool fits = true;
    detail::Guarded(world(), handlers_[i].name.c_str(), this, [&] { fits = fn(*this, argument); });
    if (!fits) {
      detail::ReportMessageMismatch(*this, name, argument == nullptr);
      return false;
    }
    return true;
  }
  return false;
}

void Component::Invoke(std::string name, float delay) {
  if (gameObject_ != nullptr) world().AddInvoke(*this, std::move(name), delay, 0.0f);
}

void Component::InvokeRepeating(std::string name, float delay, float rate) {
  if (gameObject_ == nullptr) return;
  // Written as a negation so that NaN is refused as well. A rate of -1 with a delay of 2 is added
  // with rate 0, just as Invoke(name, 2) does.
  if (!(rate > 0.0f)) {
    world().log().Warning("InvokeRepeating: the rate of " + name + " must be above zero; it runs once");
    rate = 0.0f;
  }
  world().AddInvoke(*this, std::move(name), delay, rate);
}

void Component::CancelInvoke() {
  if (gameObject_ != nullptr) world().CancelInvokes(*this, {}, true);
}

void Component::CancelInvoke(std::string_view name) {
  if (gameObject_ != nullptr) world().CancelInvokes(*this, name, false);
}

bool Component::IsInvoking() const {
  return gameObject_ != nullptr && world().HasInvoke(*this, {}, true);
}

bool Component::IsInvoking(std::string_view name) const {
  return gameObject_ != nullptr && world().HasInvoke(*this, name, false);
}

void Component::SendMessage(std::string_view name) const {
  gameObject_->SendMessage(name);
}
void Component::BroadcastMessage(std::string_view name) const {
  gameObject_->BroadcastMessage(name);
}

}  // namespace engine
