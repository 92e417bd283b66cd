#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A push button. Click() is the press of a player (or of a test or the autopilot): it runs the listeners
// only while the button is interactable and switched on, and says whether it did.
class Button final : public ComponentOf<Button, Selectable> {
 public:
  UIEvent<> onClick;

  bool Click();
};

}  // namespace engine
