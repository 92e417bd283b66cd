#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace brontel {

// The match-search panel's pictures; the panel itself is shown and hidden by the start buttons.
class MatchPanel : public engine::ComponentOf<MatchPanel> {
 public:
  std::vector<engine::Sprite*> sprites;  // borrowed from the world's resources
  engine::Ref<engine::Image> earthImg;
  float animationSpeed = 0.2f;
};

}  // namespace brontel
