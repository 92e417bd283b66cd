#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A value between minValue and maxValue (a health bar, a score bar). Values are clamped to the range and,
// with wholeNumbers, rounded; onValueChanged runs when the stored value changes.
class Slider final : public ComponentOf<Slider, Selectable> {
 public:
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v) { value_ = Constrain(v); }
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Changing the range keeps the value inside it.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // A player's drag to `v`: only while interactable; returns whether it applied.
  bool DragTo(float v);

 private:
  float Constrain(float v) const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
};

}  // namespace engine
