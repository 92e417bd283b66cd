#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"

namespace brontel {

class TopDownCamera;

// Feeds the camera's height and depth from two sliders (a tuning aid).
class ExampleScript : public engine::ComponentOf<ExampleScript> {
 public:
  engine::Ref<engine::Slider> heightSlider;
  engine::Ref<engine::Slider> depthSlider;
  engine::Ref<TopDownCamera> cam;

  void OnFirstFrame() override;
  void OnUpdate() override;
};

}  // namespace brontel

// The rig's classes hold references to each other; every file that makes one needs them all complete.
#include "game/match/top_down_camera.h"
