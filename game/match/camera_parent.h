#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace brontel {

class TopDownCamera;

// The pivot of the match camera: it follows its target (the turret), raised by the camera's yTargetOffset,
// with critically damped smoothing.
class CameraParent : public engine::ComponentOf<CameraParent> {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<TopDownCamera> cam;
  bool trackPlayer = true;
  float smoothTime = 0.3f;
  engine::Vector3 velocity;

  // Binds the target, jumps to it and adds a ScreenShake to the pivot.
  void Init(engine::Transform* target);

  void OnLateUpdate() override;

 private:
  engine::Vector3 Goal() const;
};

}  // namespace brontel

// The rig's classes hold references to each other; every file that makes one needs them all complete.
#include "game/match/top_down_camera.h"
