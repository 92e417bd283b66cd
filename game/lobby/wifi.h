#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"

namespace brontel {

// The animated connection picture of the match-search panel: cycles its sprites endlessly.
class wifi : public engine::ComponentOf<wifi> {
 public:
  std::vector<engine::Sprite*> sprites;  // borrowed from the world's resources
  engine::Ref<engine::Image> wifiImg;
  float animationSpeed = 0.2f;  // seconds per sprite

  void OnFirstFrame() override;

 private:
  engine::Routine<> Animate();
};

}  // namespace brontel
