#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

ScriptedInput& ScriptedInput::At(float seconds, Action action) {
  // Kept in time order; steps of one time keep the order they were added in.
  auto pos = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(), seconds,
                              [](float t, const Step& s) { return t < s.time; });
  steps_.insert(pos, Step{seconds, std::move(action)});
  return *this;
}

ScriptedInput& ScriptedInput::Stick(float seconds, std::string channel, Vector2 direction) {
  return At(seconds,
            [channel = std::move(channel), direction](InputState& in) { in.SetStick(channel, direction); });
}

ScriptedInput& ScriptedInput::Key(float seconds, KeyCode key, bool down) {
  return At(seconds, [key, down](InputState& in) { in.SetKey(key, down); });
}

ScriptedInput& ScriptedInput::TapKey(float seconds, KeyCode key) {
  return At(seconds, [key](InputState& in) { in.TapKey(key); });
}

ScriptedInput& ScriptedInput::Button(float seconds, std::string name, bool down) {
  return At(seconds, [name = std::move(name), down](InputState& in) { in.SetButton(name, down); });
}

void ScriptedInput::Poll(InputState& input, float dt) {
  // The first poll is the script's start: its own frame time came before the script was running.
  if (started_) elapsed_ += dt;
  started_ = true;
  while (next_ < steps_.size() && steps_[next_].time <= elapsed_ + 1e-6) {
    // Move the action out first: it may add steps, which can move the vector.
    Action action = std::move(steps_[next_].action);
    ++next_;
    if (action) action(input);
  }
}

}  // namespace engine
