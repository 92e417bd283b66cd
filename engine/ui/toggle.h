#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// An on/off switch; onValueChanged runs whenever the value changes through SetIsOn or a press.
class Toggle final : public ComponentOf<Toggle, Selectable> {
 public:
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // A player's press: flips the value when interactable; returns whether it did.
  bool Click();

 private:
  bool isOn_ = true;
};

}  // namespace engine
