#pragma once

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace brontel {

// Marks a point for the scene editor (a wire sphere); draws nothing in the game.
class MyGizmos : public engine::ComponentOf<MyGizmos> {
 public:
  float _radius = 0.1f;
  engine::Color _color = engine::Color::yellow();
};

}  // namespace brontel
