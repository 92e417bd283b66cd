/*
 * Builds and checks the description of parameters, states and transitions that a state machine
 * plays from. The Add methods append to the public lists and return the controller, so calls can
 * be chained. Everything is linked by name, and a lookup returns the first match. State names are
 * not checked while building, so a transition may name a state that is added later; Problems
 * examines the links afterwards.
 */
#include "engine/animation/animator_controller.h"

namespace engine {

// The first declaration of a name wins, whatever its type: AddFloat("x") followed by
// AddTrigger("x") leaves a Float with its first default.
AnimatorController& AnimatorController::AddFloat(const std::string& n, float value) {
  if (!FindParameter(n)) parameters.push_back({n, AnimatorParameterType::Float, value, 0, false});
  return *this;
}

AnimatorController& AnimatorController::AddInt(const std::string& n, int value) {
  if (!FindParameter(n)) parameters.push_back({n, AnimatorParameterType::Int, 0.0f, value, false});
  return *this;
}

AnimatorController& AnimatorController::AddBool(const std::string& n, bool value) {
  if (!FindParameter(n)) parameters.push_back({n, AnimatorParameterType::Bool, 0.0f, 0, value});
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(const std::string& n) {
  if (!FindParameter(n)) parameters.push_back({n, AnimatorParameterType::Trigger, 0.0f, 0, false});
  return *this;
}

AnimatorController& AnimatorController::AddState(const std::string& n, AnimationClip clip, float speed,
                                                 const std::string& speedParameter) {
  // Declared with 1 so that the multiplier is neutral until someone sets it; a missing parameter
  // would read as 0 and hold the state still.
  if (!speedParameter.empty()) AddFloat(speedParameter, 1.0f);
  states.push_back({n, std::move(clip), speed, speedParameter});
  return *this;
}

AnimatorController& AnimatorController::AddTriggerTransition(const std::string& from, const std::string& to,
                                                             const std::string& trigger) {
  AddTrigger(trigger);
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions.push_back({AnimatorConditionMode::If, trigger, 0.0f});
  return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::AddExitTransition(const std::string& from, const std::string& to) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.hasExitTime = true;
  return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
  transitions.push_back(std::move(transition));
  return *this;
}

int AnimatorController::StateIndex(const std::string& n) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  // An unknown default name falls back to the first state, so -1 is returned only when there are
  // no states.
  int i = defaultState.empty() ? 0 : StateIndex(defaultState);
  return i < 0 ? 0 : i;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& n) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name == n) return &p;
  }
  return nullptr;
}

std::vector<std::string> AnimatorController::Problems() const {
  std::vector<std::string> problems;
  if (!defaultState.empty() && StateIndex(defaultState) < 0)
    problems.push_back("no default state '" + defaultState + "'");
  for (const AnimatorState& s : states) {
    for (const AnimationEvent& e : s.clip.events) {
      // Both ends count as inside: with a length of 2, events at 0 and 2 pass, while one at 2.1 is
      // reported because playback stops at the length.
      if (e.time < 0.0f || e.time > s.clip.length) {
        problems.push_back("event '" + e.functionName + "' lies outside clip '" + s.clip.name + "'");
      }
    }
  }
  for (const AnimatorTransition& t : transitions) {
    const std::string label = (t.from.empty() ? std::string("any state") : t.from) + " -> " + t.to;
    if (!t.from.empty() && StateIndex(t.from) < 0) problems.push_back(label + ": no state '" + t.from + "'");
    if (StateIndex(t.to) < 0) problems.push_back(label + ": no state '" + t.to + "'");
    if (!t.hasExitTime && t.conditions.empty())
      problems.push_back(label + ": neither exit time nor conditions");
    for (const AnimatorCondition& c : t.conditions) {
      const AnimatorParameter* p = FindParameter(c.parameter);
      if (p == nullptr) {
        problems.push_back(label + ": no parameter '" + c.parameter + "'");
        continue;
      }
      const bool flag = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
      const bool test = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
      // Boolean tests belong to Bool and Trigger, comparisons to Float and Int. Greater on a Bool
      // (flag true, test false) is reported; Greater on an Int (both false) is not.
      if (flag != test) problems.push_back(label + ": condition of the wrong kind on '" + c.parameter + "'");
    }
  }
  return problems;
}

std::shared_ptr<AnimatorController> AnimatorController::TriggeredClips(const std::string& n,
                                                                       std::vector<AnimationClip> clips) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = n;
  // Added first, so it is the default state while defaultState stays empty. A looping clip without
  // length never ends, which keeps the machine here until a trigger arrives.
  controller->AddState("Idle", AnimationClip{"Idle", 0.0f, true, {}});
  for (AnimationClip& clip : clips) {
    // Copied before the clip is moved away; the same string then names both the state and its
    // trigger.
    std::string stateName = clip.name;
    controller->AddState(stateName, std::move(clip));
    controller->AddTriggerTransition("Idle", stateName, stateName);
    controller->AddExitTransition(stateName, "Idle");
  }
  return controller;
}

}  // namespace engine
