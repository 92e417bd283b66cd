/*
 * Connects a playback state machine to its game object. Each parameter setter forwards to machine_
 * and passes the outcome to Warn, which turns a rejected name into a log line. Tick advances the
 * machine first and sends the collected events afterwards, so a handler that calls back into the
 * animator does not run inside Advance.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/animation/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Animator::OnCreated() {
  AnimationSystem::Of(world()).Add(*this);
  if (const auto& c = machine_.controller()) {
    for (const std::string& p : c->Problems())
      world().log().Warning("Animator on " + gameObject().name + ": " + p);
  }
}

void Animator::OnDisabled() {
  if (!keepStateOnDisable) machine_.Reset();
}

void Animator::Warn(std::string_view name, AnimatorStateMachine::SetResult result) {
  if (result == AnimatorStateMachine::SetResult::Ok) return;
  // The name alone is the key, so a parameter reported as missing is not reported again if it
  // later fails for its type.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  std::string text = "Animator on " + gameObject().name + ": parameter '" + std::string(name) + "' ";
  text += result == AnimatorStateMachine::SetResult::Missing ? "does not exist" : "has another type";
  world().log().Warning(std::move(text));
}

void Animator::SetTrigger(std::string_view name) {
  Warn(name, machine_.SetTrigger(name));
}
void Animator::ResetTrigger(std::string_view name) {
  Warn(name, machine_.ResetTrigger(name));
}
void Animator::SetFloat(std::string_view name, float value) {
  Warn(name, machine_.SetFloat(name, value));
}
void Animator::SetInteger(std::string_view name, int value) {
  Warn(name, machine_.SetInteger(name, value));
}
void Animator::SetBool(std::string_view name, bool value) {
  Warn(name, machine_.SetBool(name, value));
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!machine_.Play(state, normalizedTime)) {
    world().log().Warning("Animator on " + gameObject().name + ": no state '" + std::string(state) + "'");
  }
}

void Animator::Tick(float dt, float unscaledDt) {
  const float step = updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt;
  events_.clear();
  // A speed of 0 or below still advances by 0 seconds: transitions whose conditions hold are taken
  // and events due at the current time play.
  machine_.Advance(step * std::max(0.0f, speed), events_);
  if (events_.empty()) return;
  // Handlers may set triggers or switch the object off; the list is ours, so it survives either.
  std::vector<std::string> events;
  events.swap(events_);
  for (const std::string& e : events) gameObject().SendMessage(e);
  // Gives the allocated list back for the next frame, where clear() drops its old names, unless a
  // handler's own Tick left entries in events_.
  if (events_.empty()) events_.swap(events);
}

}  // namespace engine
