/*
 * Turns input levels that drivers set at any time into one stable snapshot per frame. Setters
 * write to the pending snapshot; Latch polls the source, turns current into previous and copies
 * pending into current. Readers latch first, then compare current with previous to find presses
 * and releases. Axes and buttons look for a value set by name before they fall back on keys and
 * mouse.
 */
#include "engine/input/input_state.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

bool ValidMouse(int button) {
  return button >= 0 && button < InputState::kMouseButtons;
}

}  // namespace

InputState& InputState::Of(World& world) {
  if (InputState* s = world.Get<InputState>()) return *s;
  InputState& s = world.Emplace<InputState>(world);
  World* w = &world;
  // Latching at the end of a frame nobody read keeps previous_ one frame behind current_. The hook
  // looks the state up again on each run, so it does nothing if the world no longer holds one.
  world.AddFrameSystem(FramePhase::AfterLateUpdate, [w](float) {
    if (InputState* in = w->Get<InputState>()) in->Latch();
  });
  return s;
}

InputState& Input::state() {
  return InputState::Of(World::Current());
}

void InputState::SetKey(KeyCode key, bool down) {
  // Count is the size of the key array, so as an index it would fall just past the end.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  pending_.keys[static_cast<int>(key)] = down;
}

void InputState::TapKey(KeyCode key) {
  SetKey(key, true);
  tappedKeys_.push_back(key);
}

void InputState::SetMouseButton(int button, bool down) {
  if (ValidMouse(button)) pending_.mouse[static_cast<std::size_t>(button)] = down;
}

void InputState::TapMouseButton(int button) {
  // Latch uses the recorded numbers as indices without checking them again.
  if (!ValidMouse(button)) return;
  SetMouseButton(button, true);
  tappedMouse_.push_back(button);
}

// Erasing hands the axis back to the keys or pointer; setting it to 0 would keep overriding them.
void InputState::ClearAxis(std::string_view name) {
  auto it = pending_.axes.find(name);
  if (it != pending_.axes.end()) pending_.axes.erase(it);
}

void InputState::TapButton(std::string name) {
  SetButton(name, true);
  tappedButtons_.push_back(std::move(name));
}

void InputState::ReleaseAll() {
  // The pointer's position is not something held, and resetting it would show up as a sudden
  // "Mouse X" and "Mouse Y" movement.
  const Vector3 pointer = pending_.mousePosition;
  pending_ = Snapshot{};
  pending_.mousePosition = pointer;
  tappedKeys_.clear();
  tappedMouse_.clear();
  tappedButtons_.clear();
}

void InputState::Latch() {
  const int frame = world_.time().frameCount();
  if (frame == latchedFrame_) return;
  // Marked before polling, so a source that reads input inside Poll returns early here instead of
  // polling itself again without end.
  latchedFrame_ = frame;
  // Polled before pending_ is copied, so what the source sets counts in this same frame.
  if (source_) source_->Poll(*this, world_.time().unscaledDeltaTime());
  // Swapping first lets the copy reuse the old snapshot's map nodes: no allocation per frame.
  std::swap(previous_, current_);
  current_ = pending_;
  // One-frame presses end, and scrolling is a movement of this frame only.
  for (KeyCode k : tappedKeys_) pending_.keys[static_cast<int>(k)] = false;
  // Only pending_ is cleared: a tap latched in frame 10 reads as down in frame 10 and as up in
  // frame 11.
  for (int b : tappedMouse_) pending_.mouse[static_cast<std::size_t>(b)] = false;
  for (const std::string& b : tappedButtons_) pending_.buttons[b] = false;
  tappedKeys_.clear();
  tappedMouse_.clear();
  tappedButtons_.clear();
  pending_.scroll = Vector2::zero();
}

bool InputState::GetKey(KeyCode key) {
  Latch();
  return key != KeyCode::None && key != KeyCode::Count && Key(current_, key);
}

bool InputState::GetKeyDown(KeyCode key) {
  // GetKey goes first because it latches and rejects None and Count before previous_ is indexed.
  return GetKey(key) && !Key(previous_, key);
}

bool InputState::GetKeyUp(KeyCode key) {
  Latch();
  return key != KeyCode::None && key != KeyCode::Count && !Key(current_, key) && Key(previous_, key);
}

bool InputState::GetMouseButton(int button) {
  Latch();
  return ValidMouse(button) && current_.mouse[static_cast<std::size_t>(button)];
}

bool InputState::GetMouseButtonDown(int button) {
  return GetMouseButton(button) && !previous_.mouse[static_cast<std::size_t>(button)];
}

bool InputState::GetMouseButtonUp(int button) {
  Latch();
  return ValidMouse(button) && !current_.mouse[static_cast<std::size_t>(button)] &&
         previous_.mouse[static_cast<std::size_t>(button)];
}

Vector3 InputState::mousePosition() {
  Latch();
  return current_.mousePosition;
}

Vector2 InputState::mouseScrollDelta() {
  Latch();
  return current_.scroll;
}

float InputState::GetAxis(std::string_view name) {
  Latch();
  auto it = current_.axes.find(name);
  // A value set by a driver wins even when it is 0.
  if (it != current_.axes.end()) return it->second;
  auto pair = [&](KeyCode plusA, KeyCode plusB, KeyCode minusA, KeyCode minusB) {
    const float plus = Key(current_, plusA) || Key(current_, plusB) ? 1.0f : 0.0f;
    const float minus = Key(current_, minusA) || Key(current_, minusB) ? 1.0f : 0.0f;
    // Opposite keys held together cancel out: 1 - 1 = 0.
    return plus - minus;
  };
  if (name == "Horizontal") return pair(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
  if (name == "Vertical") return pair(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
  if (name == "Mouse X") return current_.mousePosition.x - previous_.mousePosition.x;
  if (name == "Mouse Y") return current_.mousePosition.y - previous_.mousePosition.y;
  if (name == kMouseScrollWheel) return current_.scroll.y;
  return 0.0f;
}

bool InputState::Button(const Snapshot& s, std::string_view name) {
  auto it = s.buttons.find(name);
  // Unlike an axis, a button set to false does not mask its keys; it only adds nothing.
  if (it != s.buttons.end() && it->second) return true;
  if (name == "Fire1") return s.mouse[0] || Key(s, KeyCode::LeftControl);
  if (name == "Fire2") return s.mouse[1] || Key(s, KeyCode::LeftAlt);
  if (name == "Fire3") return s.mouse[2] || Key(s, KeyCode::LeftShift);
  if (name == "Jump") return Key(s, KeyCode::Space);
  if (name == "Submit") return Key(s, KeyCode::Return);
  if (name == "Cancel") return Key(s, KeyCode::Escape);
  return false;
}

bool InputState::GetButton(std::string_view name) {
  Latch();
  return Button(current_, name);
}

bool InputState::GetButtonDown(std::string_view name) {
  // The button is compared as a whole, so pressing left control while the left mouse button is
  // already held is not a new "Fire1" press.
  return GetButton(name) && !Button(previous_, name);
}

bool InputState::GetButtonUp(std::string_view name) {
  Latch();
  return !Button(current_, name) && Button(previous_, name);
}

Vector2 InputState::Stick(std::string_view channel) {
  Latch();
  auto it = current_.sticks.find(channel);
  return it != current_.sticks.end() ? it->second : Vector2::zero();
}

}  // namespace engine
