/*
 * Copies slider values into the camera component on the same object each frame; a missing slider
 * leaves its value alone.
 */
#include "game/match/example_script.h"

#include "engine/core/game_object.h"
#include "game/match/top_down_camera.h"

namespace brontel {

void ExampleScript::OnFirstFrame() {
  cam = GetComponent<TopDownCamera>();
}

void ExampleScript::OnUpdate() {
  if (!cam) return;
  if (heightSlider) cam->height = heightSlider->value();
  if (depthSlider) cam->depth = depthSlider->value();
}

}  // namespace brontel
