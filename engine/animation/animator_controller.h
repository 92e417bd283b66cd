#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If/IfNot test a bool or a trigger; Greater/Less/Equals/NotEqual compare a float or int with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1.0f;
  // When set, the state's speed is also multiplied by this float parameter.
  std::string speedParameter;
};

// Transitions are instantaneous (nothing is blended headless). `from` empty means any state. A transition
// with exit time is taken when the clip of its source state reaches its end (the end of each pass for a
// looping clip); the others as soon as their conditions hold. Triggers named in the conditions are consumed
// when it is taken.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  bool canTransitionToSelf = true;  // only for transitions from any state
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // the first state when empty

  AnimatorController& AddFloat(const std::string& name, float value = 0.0f);
  AnimatorController& AddInt(const std::string& name, int value = 0);
  AnimatorController& AddBool(const std::string& name, bool value = false);
  AnimatorController& AddTrigger(const std::string& name);
  AnimatorController& AddState(const std::string& name, AnimationClip clip, float speed = 1.0f,
                               const std::string& speedParameter = "");
  // A transition on one trigger (declared here when missing); from "" is any state.
  AnimatorController& AddTriggerTransition(const std::string& from, const std::string& to,
                                           const std::string& trigger);
  // A transition at the end of `from`'s clip.
  AnimatorController& AddExitTransition(const std::string& from, const std::string& to);
  AnimatorController& AddTransition(AnimatorTransition transition);

  int StateIndex(const std::string& name) const;  // -1 when missing
  int DefaultStateIndex() const;
  const AnimatorParameter* FindParameter(const std::string& name) const;
  // Faults a scene builder can make: transitions between unknown states, conditions on unknown parameters or
  // of the wrong kind, events outside their clip. Empty when the controller is sound.
  std::vector<std::string> Problems() const;

  // An idle state and one state per clip, each entered on the trigger of its clip's name from idle and
  // returning to idle at its end: the shape of the game's animated buttons and labels.
  static std::shared_ptr<AnimatorController> TriggeredClips(const std::string& name,
                                                            std::vector<AnimationClip> clips);
};

}  // namespace engine
