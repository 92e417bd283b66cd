/*
 * Gives game code static access to the input of whichever world is current, keeping no state of
 * its own. Calls forward to the InputState that state() looks up each time, so the first read in a
 * frame can be what takes that frame's snapshot.
 */
#pragma once

#include <string_view>

#include "engine/input/input_state.h"
#include "engine/input/key_code.h"

namespace engine {

// The current world's input, for game code (see InputState).
class Input {
 public:
  static InputState& state();
  static bool GetKey(KeyCode key) { return state().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return state().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return state().GetKeyUp(key); }
  static bool GetMouseButton(int button) { return state().GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return state().GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return state().GetMouseButtonUp(button); }
  static Vector3 mousePosition() { return state().mousePosition(); }
  static Vector2 mouseScrollDelta() { return state().mouseScrollDelta(); }
  static float GetAxis(std::string_view name) { return state().GetAxis(name); }
  // The same value as GetAxis: key pairs give -1, 0 or 1 with no smoothing to bypass.
  static float GetAxisRaw(std::string_view name) { return state().GetAxis(name); }
  static bool GetButton(std::string_view name) { return state().GetButton(name); }
  static bool GetButtonDown(std::string_view name) { return state().GetButtonDown(name); }
  static bool GetButtonUp(std::string_view name) { return state().GetButtonUp(name); }
};

}  // namespace engine
