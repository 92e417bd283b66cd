#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class InputState;
class World;

// Something that drives a world's input: a test, the headless client's autopilot, a window. Polled once a
// frame, before anything reads the input of that frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(InputState& input, float dt) = 0;
};

// The input of one world. Drivers set levels (a key held, a stick direction) at any time between or during
// frames; readers see one snapshot per frame, taken when the frame first reads input (or at the end of a
// frame nobody read), so "went down this frame" is true in exactly one frame, and the physics steps and the
// updates of a frame agree. Nothing is held unless a driver holds it: a phone has no keys or mouse.
class InputState {
 public:
  static constexpr int kMouseButtons = 3;
  static constexpr const char* kMouseScrollWheel = "Mouse ScrollWheel";

  explicit InputState(World& world) : world_(world) {}
  static InputState& Of(World& world);

  // Drivers.
  void SetKey(KeyCode key, bool down);
  void TapKey(KeyCode key);  // down for one frame, then up
  void SetMouseButton(int button, bool down);
  void TapMouseButton(int button);
  void SetMousePosition(const Vector3& position) { pending_.mousePosition = position; }
  void AddScroll(Vector2 delta) { pending_.scroll += delta; }
  // A named axis ("Horizontal", "Mouse X", ...) or button ("Fire1") set directly, over what keys would give.
  void SetAxis(std::string name, float value) { pending_.axes[std::move(name)] = value; }
  void ClearAxis(std::string_view name);
  void SetButton(std::string name, bool down) { pending_.buttons[std::move(name)] = down; }
  void TapButton(std::string name);
  // The direction of the on-screen sticks reading `channel` (see Joystick).
  void SetStick(std::string channel, Vector2 direction) { pending_.sticks[std::move(channel)] = direction; }
  void ReleaseAll();
  void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }

  // Readers (this frame's snapshot).
  bool GetKey(KeyCode key);
  bool GetKeyDown(KeyCode key);
  bool GetKeyUp(KeyCode key);
  bool GetMouseButton(int button);
  bool GetMouseButtonDown(int button);
  bool GetMouseButtonUp(int button);
  Vector3 mousePosition();
  Vector2 mouseScrollDelta();
  // Known axes: "Horizontal" and "Vertical" (arrows and WASD), "Mouse X" and "Mouse Y" (pointer movement in
  // pixels this frame), "Mouse ScrollWheel"; any other name only when a driver set it. Raw and smoothed
  // agree.
  float GetAxis(std::string_view name);
  // Known buttons: "Fire1" (left mouse, left control), "Fire2" (right mouse, left alt), "Fire3" (middle
  // mouse, left shift), "Jump" (space), "Submit" (return), "Cancel" (escape); others only when a driver set
  // them.
  bool GetButton(std::string_view name);
  bool GetButtonDown(std::string_view name);
  bool GetButtonUp(std::string_view name);
  Vector2 Stick(std::string_view channel);

  // Takes this frame's snapshot if it has not been taken yet; the world does so at the end of each frame.
  void Latch();

 private:
  struct Snapshot {
    std::array<bool, static_cast<int>(KeyCode::Count)> keys{};
    std::array<bool, kMouseButtons> mouse{};
    Vector3 mousePosition;
    Vector2 scroll;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, bool, std::less<>> buttons;
    std::map<std::string, Vector2, std::less<>> sticks;
  };
  static bool Key(const Snapshot& s, KeyCode k) { return s.keys[static_cast<int>(k)]; }
  static bool Button(const Snapshot& s, std::string_view name);

  World& world_;
  std::unique_ptr<InputSource> source_;
  Snapshot pending_;
  Snapshot current_;
  Snapshot previous_;
  std::vector<KeyCode> tappedKeys_;
  std::vector<int> tappedMouse_;
  std::vector<std::string> tappedButtons_;
  int latchedFrame_ = -1;
};

}  // namespace engine
