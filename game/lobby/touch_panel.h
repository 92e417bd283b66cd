#pragma once

#include "engine/core/component.h"

namespace brontel {

// Reads the pointer's motion while the fire button is held and keeps nothing of it.
class TouchPanel : public engine::ComponentOf<TouchPanel> {
 public:
  float distance = 10.0f;  // read by nothing

  void OnUpdate() override;
};

}  // namespace brontel
