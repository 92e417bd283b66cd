/*
 * Keeps the camera pivot on its target: Init jumps to the point Goal computes, and OnLateUpdate
 * then eases towards it while trackPlayer is set.
 */
#include "game/match/camera_parent.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "game/match/screen_shake.h"
#include "game/match/top_down_camera.h"

namespace brontel {

using engine::Vector3;

// Uses the target unchecked, so callers test it first; without a camera the lift is zero.
Vector3 CameraParent::Goal() const {
  const float lift = cam ? cam->yTargetOffset : 0.0f;
  return target->position() + Vector3(0.0f, lift, 0.0f);
}

void CameraParent::Init(engine::Transform* newTarget) {
  target = newTarget;
  if (target) transform().SetPosition(Goal());
  // One shaker per pivot, however often a tank binds itself again.
  if (GetComponent<ScreenShake>() == nullptr) gameObject().AddComponent<ScreenShake>();
}

void CameraParent::OnLateUpdate() {
  if (!target) return;
  if (trackPlayer) {
    const float dt = engine::Time::deltaTime();
    // `velocity` carries the smoothing state from one frame to the next.
    transform().SetPosition(
        Vector3::SmoothDamp(transform().position(), Goal(), velocity, smoothTime * dt, dt));
  }
  if (cam && cam->panningEnabled) engine::Debug::Log("panningEnabled");
}

}  // namespace brontel
