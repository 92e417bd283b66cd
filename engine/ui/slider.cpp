/*
 * Keeps a slider's value inside its range and notifies listeners when it changes. Range and
 * rounding setters pass the stored value through SetValue again, so they can notify too.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

float Slider::Constrain(float v) const {
  if (std::isnan(v)) v = min_;
  // The limits may be given in reverse. With whole numbers on 0..10, 12.3 becomes 10 and 3.6
  // becomes 4.
  const float lo = Mathf::Min(min_, max_);
  const float hi = Mathf::Max(min_, max_);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float next = Constrain(v);
  if (next == value_) return;
  value_ = next;
  onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  SetValue(value_);
}

float Slider::normalizedValue() const {
  return max_ != min_ ? Mathf::InverseLerp(min_, max_, value_) : 0.0f;
}

void Slider::SetNormalizedValue(float t) {
  SetValue(Mathf::Lerp(min_, max_, t));
}

bool Slider::DragTo(float v) {
  if (!IsInteractable()) return false;
  SetValue(v);
  return true;
}

}  // namespace engine
