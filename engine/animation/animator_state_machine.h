#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"

namespace engine {

// The playback state of one animator over its controller: parameter values, the current state and its time.
// Kept apart from the component so that it is plain data that advances by a time step and reports the events
// it passed; the component delivers them once the step is over, so a handler may set triggers safely.
class AnimatorStateMachine {
 public:
  enum class SetResult { Ok, Missing, WrongType };

  AnimatorStateMachine() = default;
  explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
  }

  // Replaces the controller and starts over from its default state with its default parameter values.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  // Back to the default state, its time 0, parameters at their defaults and no trigger pending.
  void Reset();

  SetResult SetTrigger(std::string_view name);
  SetResult ResetTrigger(std::string_view name);
  SetResult SetFloat(std::string_view name, float value);
  SetResult SetInteger(std::string_view name, int value);
  SetResult SetBool(std::string_view name, bool value);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;  // also whether a trigger is pending
  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }

  // Jumps to a state at a normalised time (0 start, 1 end); false when the state is unknown.
  bool Play(std::string_view state, float normalizedTime = 0.0f);

  // Advances by `seconds` of clip time (already scaled by the animator's speed). First a transition whose
  // conditions hold is taken (at most one per step), then the clip time runs; at the end of a clip (of each
  // pass when it loops) a transition with exit time may follow, and the rest of the step runs in the next
  // state. The functions of the events passed are appended to `events` in playing order.
  void Advance(float seconds, std::vector<std::string>& events);

  // -1 / empty / 0 while there is no controller or no state.
  int currentStateIndex() const { return state_; }
  const std::string& currentStateName() const;
  float currentStateTime() const { return static_cast<float>(time_); }
  // Time over the clip length (0 for a clip of no length); grows past 1 on looping clips, as passes add up.
  float normalizedTime() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }

 private:
  // A copy of the parameter's name and type, so a controller edited later cannot leave this dangling.
  struct Value {
    std::string name;
    AnimatorParameterType type;
    float f;
    int i;
    bool b;
  };

  Value* Find(std::string_view name);
  const Value* Find(std::string_view name) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  const AnimatorTransition* FindTransition(bool atExit) const;
  void Enter(int state);
  float StateSpeed() const;
  void CollectEvents(double from, double to, std::vector<std::string>& events) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  int state_ = -1;
  double time_ = 0.0;  // seconds into the current pass
  int passes_ = 0;     // completed passes of a looping clip
  bool fresh_ = true;  // nothing of this pass has played yet, so events at its very start are still due
};

}  // namespace engine
