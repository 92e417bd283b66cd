/*
 * Turns a held pointer, or the input state's stick while none is held, into a direction no longer
 * than 1.
 */
#include "engine/input/joystick.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"

namespace engine {

Vector2 Joystick::Shape(Vector2 raw) const {
  // The unused axis is dropped before measuring, so it cannot lift a small movement over the dead
  // zone.
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0.0f;
  const float m = raw.magnitude();
  if (m < deadZone || m == 0.0f) return Vector2::zero();
  return m > 1.0f ? raw / m : raw;
}

Vector2 Joystick::Direction() const {
  if (!isActiveAndEnabled()) return Vector2::zero();
  if (pressed_) {
    const float reach = radius * handleRange;
    // With a reach of 100 pixels, a pointer 50 to the right gives (0.5, 0), and one 150 away is
    // cut to length 1.
    return reach > 0.0f ? Shape((pointer_ - screenCenter) / reach) : Vector2::zero();
  }
  if (channel.empty()) return Vector2::zero();
  return Shape(InputState::Of(world()).Stick(channel));
}

void Joystick::PointerDown(Vector2 screenPoint) {
  pressed_ = true;
  pointer_ = screenPoint;
}

void Joystick::Drag(Vector2 screenPoint) {
  if (pressed_) pointer_ = screenPoint;
}

void Joystick::PointerUp() {
  pressed_ = false;
}

void FloatingJoystick::PointerDown(Vector2 screenPoint) {
  screenCenter = screenPoint;
  Joystick::PointerDown(screenPoint);
}

}  // namespace engine
