/*
 * Plays a controller's states over time and reports the names of the events it passes. Setters
 * only store values; these take effect in the next Advance, which takes at most one transition
 * without exit time and then spends the step on clip time, crossing into further states through
 * exit transitions. New states are set through Enter, whose callers pass only valid indices, and
 * CollectEvents relies on the fresh_ flag that Enter raises.
 */
#include "engine/animation/animator_state_machine.h"

#include <algorithm>

namespace engine {
namespace {

// Bounds the work of one step: a long frame over a very short looping clip, or a ring of instant states.
constexpr int kMaxPassesPerStep = 64;

}  // namespace

void AnimatorStateMachine::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Values and state index belong to the old controller's lists, so both must be rebuilt before
  // the next step.
  Reset();
}

void AnimatorStateMachine::Reset() {
  values_.clear();
  state_ = -1;
  time_ = 0.0;
  passes_ = 0;
  fresh_ = true;
  // Everything is cleared before this check, so without a controller state_ stays -1 and Advance
  // returns at once.
  if (!controller_) return;
  values_.reserve(controller_->parameters.size());
  for (const AnimatorParameter& p : controller_->parameters) {
    values_.push_back({p.name, p.type, p.defaultFloat, p.defaultInt,
                       p.type == AnimatorParameterType::Trigger ? false : p.defaultBool});
  }
  if (!controller_->states.empty()) Enter(controller_->DefaultStateIndex());
}

AnimatorStateMachine::Value* AnimatorStateMachine::Find(std::string_view name) {
  for (Value& v : values_) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

const AnimatorStateMachine::Value* AnimatorStateMachine::Find(std::string_view name) const {
  // The other overload only searches, so casting const away modifies nothing and the loop exists
  // once.
  return const_cast<AnimatorStateMachine*>(this)->Find(name);
}

AnimatorStateMachine::SetResult AnimatorStateMachine::SetTrigger(std::string_view name) {
  Value* v = Find(name);
  if (v == nullptr) return SetResult::Missing;
  if (v->type != AnimatorParameterType::Trigger) return SetResult::WrongType;
  // Stays pending until a transition that names it is taken, or ResetTrigger or Reset clears it;
  // setting it twice still counts once.
  v->b = true;
  return SetResult::Ok;
}

AnimatorStateMachine::SetResult AnimatorStateMachine::ResetTrigger(std::string_view name) {
  Value* v = Find(name);
  if (v == nullptr) return SetResult::Missing;
  if (v->type != AnimatorParameterType::Trigger) return SetResult::WrongType;
  v->b = false;
  return SetResult::Ok;
}

AnimatorStateMachine::SetResult AnimatorStateMachine::SetFloat(std::string_view name, float value) {
  Value* v = Find(name);
  if (v == nullptr) return SetResult::Missing;
  if (v->type != AnimatorParameterType::Float) return SetResult::WrongType;
  v->f = value;
  return SetResult::Ok;
}

AnimatorStateMachine::SetResult AnimatorStateMachine::SetInteger(std::string_view name, int value) {
  Value* v = Find(name);
  if (v == nullptr) return SetResult::Missing;
  if (v->type != AnimatorParameterType::Int) return SetResult::WrongType;
  v->i = value;
  return SetResult::Ok;
}

AnimatorStateMachine::SetResult AnimatorStateMachine::SetBool(std::string_view name, bool value) {
  Value* v = Find(name);
  if (v == nullptr) return SetResult::Missing;
  if (v->type != AnimatorParameterType::Bool) return SetResult::WrongType;
  v->b = value;
  return SetResult::Ok;
}

float AnimatorStateMachine::GetFloat(std::string_view name) const {
  const Value* v = Find(name);
  return v != nullptr ? v->f : 0.0f;
}

int AnimatorStateMachine::GetInteger(std::string_view name) const {
  const Value* v = Find(name);
  return v != nullptr ? v->i : 0;
}

bool AnimatorStateMachine::GetBool(std::string_view name) const {
  const Value* v = Find(name);
  return v != nullptr && v->b;
}

bool AnimatorStateMachine::Play(std::string_view state, float normalizedTime) {
  if (!controller_) return false;
  int index = controller_->StateIndex(std::string(state));
  if (index < 0) return false;
  Enter(index);
  const AnimationClip& clip = controller_->states[static_cast<std::size_t>(index)].clip;
  // Half of a 2 second clip gives time 1.0, and 1.5 is cut to the end at 2.0. Past the start
  // fresh_ is cleared, so events at or before the target time are skipped; at time 0 it stays set
  // and events at 0 still play.
  double t = std::max(0.0f, normalizedTime) * static_cast<double>(clip.length);
  if (t > 0.0) {
    time_ = std::min(t, static_cast<double>(clip.length));
    fresh_ = false;
  }
  return true;
}

const std::string& AnimatorStateMachine::currentStateName() const {
  // The method returns a reference, so the empty name needs storage that outlives the call.
  static const std::string kNone;
  if (!controller_ || state_ < 0) return kNone;
  return controller_->states[static_cast<std::size_t>(state_)].name;
}

float AnimatorStateMachine::normalizedTime() const {
  if (!controller_ || state_ < 0) return 0.0f;
  float length = controller_->states[static_cast<std::size_t>(state_)].clip.length;
  if (length <= 0.0f) return 0.0f;
  // Two completed passes and 0.5 seconds into a 2 second clip give 2.25.
  return static_cast<float>(passes_ + time_ / length);
}

// All conditions must hold. An empty list therefore counts as fulfilled, which is what lets a
// plain exit transition fire, while a condition on an unknown parameter blocks its transition.
bool AnimatorStateMachine::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value* v = Find(c.parameter);
    if (v == nullptr) return false;
    const AnimatorParameterType type = v->type;
    const float number = type == AnimatorParameterType::Int ? static_cast<float>(v->i) : v->f;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = v->b;
        break;
      case AnimatorConditionMode::IfNot:
        holds = !v->b;
        break;
      case AnimatorConditionMode::Greater:
        holds = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        holds = number == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        holds = number != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

void AnimatorStateMachine::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    Value* v = Find(c.parameter);
    // Only triggers are used up; a Bool in the same conditions keeps its value.
    if (v != nullptr && v->type == AnimatorParameterType::Trigger) v->b = false;
  }
}

// Returns the first match in list order, but searches the list twice, so a transition from any
// state wins even over one listed before it. Needs a controller.
const AnimatorTransition* AnimatorStateMachine::FindTransition(bool atExit) const {
  const std::string& current = currentStateName();
  // Transitions from any state are looked at first, as they usually interrupt whatever plays.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : controller_->transitions) {
      const bool fromAny = t.from.empty();
      if (fromAny != (pass == 0)) continue;
      if (!fromAny && t.from != current) continue;
      if (fromAny && t.to == current && !t.canTransitionToSelf) continue;
      if (t.hasExitTime != atExit) continue;
      // Without exit time and conditions a transition would fire every step: a controller fault, ignored.
      if (!atExit && t.conditions.empty()) continue;
      // Keeps -1 from reaching Enter, since the callers look up the target again without checking
      // it.
      if (controller_->StateIndex(t.to) < 0) continue;
      if (ConditionsHold(t)) return &t;
    }
  }
  return nullptr;
}

void AnimatorStateMachine::Enter(int state) {
  state_ = state;
  time_ = 0.0;
  passes_ = 0;
  fresh_ = true;
}

float AnimatorStateMachine::StateSpeed() const {
  const AnimatorState& s = controller_->states[static_cast<std::size_t>(state_)];
  float speed = s.speed;
  // An unknown parameter reads as 0, which Advance treats as a held state.
  if (!s.speedParameter.empty()) speed *= GetFloat(s.speedParameter);
  return speed;
}

void AnimatorStateMachine::CollectEvents(double from, double to, std::vector<std::string>& events) const {
  const AnimationClip& clip = controller_->states[static_cast<std::size_t>(state_)].clip;
  for (const AnimationEvent& e : clip.events) {
    const double t = e.time;
    // The start is excluded once something of this pass has played, so that adjoining steps share
    // no event: after a step to 0.3, an event at 0.3 is not repeated by the step from 0.3 to 0.6.
    if ((fresh_ ? t >= from : t > from) && t <= to) events.push_back(e.functionName);
  }
}

void AnimatorStateMachine::Advance(float seconds, std::vector<std::string>& events) {
  if (!controller_ || state_ < 0) return;
  // Taken before any time runs, so the new state receives the whole step.
  if (const AnimatorTransition* t = FindTransition(false)) {
    ConsumeTriggers(*t);
    Enter(controller_->StateIndex(t->to));
  }
  double remaining = std::max(0.0f, seconds);
  // When the limit is reached the rest of the step is dropped, which also ends a ring of clips
  // without length that exit into one another.
  for (int pass = 0; pass < kMaxPassesPerStep; ++pass) {
    const AnimationClip& clip = controller_->states[static_cast<std::size_t>(state_)].clip;
    const double length = clip.length;
    const double speed = StateSpeed();
    // Negative speeds hold the state too, and returning here keeps the division by speed below
    // away from zero.
    if (speed <= 0.0) {
      // A held state still plays what lies at its current time once.
      CollectEvents(time_, time_, events);
      fresh_ = false;
      return;
    }
    if (length <= 0.0) {
      // A clip without length plays its events on entry and ends at once.
      CollectEvents(0.0, 0.0, events);
      fresh_ = false;
      // Exit transitions are not looked for here, so a looping clip without length is left only by
      // a transition without exit time, Play or a reset.
      if (clip.loop) return;
      const AnimatorTransition* exit = FindTransition(true);
      if (exit == nullptr) return;
      ConsumeTriggers(*exit);
      Enter(controller_->StateIndex(exit->to));
      continue;
    }
    const double target = time_ + remaining * speed;
    if (target < length) {
      CollectEvents(time_, target, events);
      time_ = target;
      fresh_ = false;
      return;
    }
    CollectEvents(time_, length, events);
    // Turns the overshoot back into unscaled seconds for the next state, whose speed may differ.
    // At time 0.8 of a 1 second clip, 0.5 seconds at speed 2 reach 1.8; the overshoot of 0.8
    // leaves 0.4 seconds.
    remaining = (target - length) / speed;
    const AnimatorTransition* exit = FindTransition(true);
    if (clip.loop) ++passes_;
    if (exit != nullptr) {
      ConsumeTriggers(*exit);
      Enter(controller_->StateIndex(exit->to));
      continue;
    }
    if (!clip.loop) {
      // Rests at the end. Later steps come through here again without repeating events, so an exit
      // transition whose conditions come true later is still taken.
      time_ = length;
      fresh_ = false;
      return;
    }
    // Starts the next pass with events at 0 due again. From time 0, 2.5 seconds at speed 1 over a
    // 1 second loop end with passes_ 2 and time_ 0.5.
    time_ = 0.0;
    fresh_ = true;
  }
}

}  // namespace engine
