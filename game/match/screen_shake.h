#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace brontel {

class TopDownCamera;

// Shakes the pivot for intensity / decay frames when requested.
class ScreenShake : public engine::ComponentOf<ScreenShake> {
 public:
  engine::Vector3 originPosition;
  float shakeDecay = 0.1f;
  float shakeIntensity = 0.0f;
  bool screenShake = false;
  engine::Ref<TopDownCamera> cam;

  void OnFirstFrame() override;
  void OnUpdate() override;
};

}  // namespace brontel

// The rig's classes hold references to each other; every file that makes one needs them all complete.
#include "game/match/top_down_camera.h"
