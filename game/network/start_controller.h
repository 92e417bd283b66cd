#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace brontel {

class UIMain;

// Relay on a start button: the event at the end of its "Click" animation ("EndAnimation") starts the match
// through the UIMain that pressed it.
class StartController : public engine::ComponentOf<StartController> {
 public:
  engine::Ref<UIMain> main;

  StartController();
  StartController(const StartController& other);

  void EndAnimation();
};

}  // namespace brontel
