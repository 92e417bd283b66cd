#pragma once

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace brontel {

// Spins its object at a constant rate about its own axes (degrees per second).
class AutoRotate : public engine::ComponentOf<AutoRotate> {
 public:
  engine::Vector3 speed;

  void OnUpdate() override;
};

}  // namespace brontel
