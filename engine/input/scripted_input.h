#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_state.h"

namespace engine {

// An input source that plays a timed script: each step runs once the real time polled since the script
// started reaches its time, in the order the steps were added. For tests and the headless client's scripted
// runs; the autopilot can be any other InputSource.
class ScriptedInput final : public InputSource {
 public:
  using Action = std::function<void(InputState&)>;

  ScriptedInput& At(float seconds, Action action);
  ScriptedInput& Stick(float seconds, std::string channel, Vector2 direction);
  ScriptedInput& Key(float seconds, KeyCode key, bool down);
  ScriptedInput& TapKey(float seconds, KeyCode key);
  ScriptedInput& Button(float seconds, std::string name, bool down);

  void Poll(InputState& input, float dt) override;
  bool finished() const { return next_ >= steps_.size(); }
  double elapsed() const { return elapsed_; }

 private:
  struct Step {
    float time;
    Action action;
  };
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  double elapsed_ = 0.0;
  bool started_ = false;
};

}  // namespace engine
