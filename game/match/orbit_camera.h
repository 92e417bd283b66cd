#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace brontel {

class TopDownCamera;

// A camera that circles its target with growing speed for about 1.5 s, then switches itself off and hands
// control back to the top-down camera.
class OrbitCamera : public engine::ComponentOf<OrbitCamera> {
 public:
  float cnt = 0.0f;
  bool flag = false;
  engine::Ref<engine::Transform> target;
  engine::Ref<TopDownCamera> parentCamera;

  void OnEnabled() override;
  void OnUpdate() override;
};

}  // namespace brontel

// The rig's classes hold references to each other; every file that makes one needs them all complete.
#include "game/match/top_down_camera.h"
