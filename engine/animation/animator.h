#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/animator_state_machine.h"
#include "engine/core/component.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

// Plays a controller's states on its object. Advanced once a frame after OnUpdate (see AnimationSystem); the
// events its clips pass go to the object's components as named messages ("EndAnimation", "Fire", ...) once
// the step is over. Switching the object or the component off returns it to its default state with default
// parameters, as a freshly shown panel starts from its first state (unless keepStateOnDisable).
class Animator final : public ComponentOf<Animator> {
 public:
  Animator() = default;
  explicit Animator(std::shared_ptr<const AnimatorController> controller) : machine_(std::move(controller)) {}

  float speed = 1.0f;  // playback speed of every state; below 0 counts as 0
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepStateOnDisable = false;  // set: switching off only pauses

  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
    return machine_.controller();
  }
  // A controller with faults (AnimatorController::Problems) is logged when the animator is created.
  void SetController(std::shared_ptr<const AnimatorController> controller) {
    machine_.SetController(std::move(controller));
  }

  // Unknown parameters and parameters of another type are logged once per name and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  float GetFloat(std::string_view name) const { return machine_.GetFloat(name); }
  int GetInteger(std::string_view name) const { return machine_.GetInteger(name); }
  bool GetBool(std::string_view name) const { return machine_.GetBool(name); }

  // Jumps to a state (normalised time 0..1); an unknown state is logged and ignored.
  void Play(std::string_view state, float normalizedTime = 0.0f);

  const std::string& currentStateName() const { return machine_.currentStateName(); }
  bool IsInState(std::string_view name) const { return machine_.IsInState(name); }
  float normalizedTime() const { return machine_.normalizedTime(); }
  const AnimatorStateMachine& stateMachine() const { return machine_; }

  // One frame of playback: `dt` scene seconds or `unscaledDt` real seconds by updateMode. Called by the
  // animation system; tests may call it to drive an animator by hand.
  void Tick(float dt, float unscaledDt);

  void OnCreated() override;
  void OnDisabled() override;

 private:
  void Warn(std::string_view name, AnimatorStateMachine::SetResult result);

  AnimatorStateMachine machine_;
  std::vector<std::string> warned_;
  std::vector<std::string> events_;  // reused between frames
};

}  // namespace engine
