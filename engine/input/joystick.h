#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

// An on-screen stick giving a direction inside the unit circle. It is driven either by a pointer held on it
// (PointerDown / Drag / PointerUp, in screen pixels) or, while no pointer holds it, by the input state's
// stick of its `channel` (InputState::SetStick), which is how tests and the autopilot steer. A stick that is
// switched off reads zero: nobody can touch a hidden control.
class Joystick : public Component {
 public:
  enum class AxisOptions { Both, Horizontal, Vertical };

  std::string channel;             // the input state's stick this one follows, e.g. "Move" or "Fire"
  Vector2 screenCenter{160, 160};  // centre of the stick's background, pixels
  float radius = 100.0f;           // background radius, pixels
  float handleRange = 1.0f;        // how far the handle travels, in radii
  float deadZone = 0.0f;           // directions shorter than this read zero
  AxisOptions axisOptions = AxisOptions::Both;

  Vector2 Direction() const;
  float Horizontal() const { return Direction().x; }
  float Vertical() const { return Direction().y; }

  virtual void PointerDown(Vector2 screenPoint);
  void Drag(Vector2 screenPoint);
  virtual void PointerUp();
  bool pressed() const { return pressed_; }

 protected:
  Vector2 Shape(Vector2 raw) const;

  bool pressed_ = false;
  Vector2 pointer_;
};

// A stick fixed in place on the screen.
class FixedJoystick final : public ComponentOf<FixedJoystick, Joystick> {};

// A stick that appears where the screen is touched and hides when released.
class FloatingJoystick final : public ComponentOf<FloatingJoystick, Joystick> {
 public:
  bool backgroundVisible() const { return pressed_; }
  void PointerDown(Vector2 screenPoint) override;
};

}  // namespace engine
