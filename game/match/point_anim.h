#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/platform/resources.h"
#include "engine/ui/graphic.h"

namespace brontel {

// A sprite flip-book on an image: shows the frames in turn, one every animationSpeed seconds, for ever.
class PointAnim : public engine::ComponentOf<PointAnim> {
 public:
  std::vector<engine::Sprite*> sprites;  // owned by the world's resources
  engine::Ref<engine::Image> pointImg;
  float animationSpeed = 0.0f;

  void OnFirstFrame() override;

 private:
  engine::Routine<> Animate();
};

}  // namespace brontel
