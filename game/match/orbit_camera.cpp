/*
 * Swings the camera around its target by a growing step each frame, then switches off its own
 * object and has the top-down camera restore itself.
 */
#include "game/match/orbit_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "game/match/top_down_camera.h"

namespace brontel {

using engine::Quaternion;
using engine::Vector3;

void OrbitCamera::OnEnabled() {
  cnt = 0.0f;
}

void OrbitCamera::OnUpdate() {
  // cnt is both the clock and the degrees turned this frame, so at 60 frames per second the step
  // grows from about 0.03 to 3.
  cnt += 2.0f * engine::Time::deltaTime();
  if (target) {
    const Vector3 centre = target->position();
    const Quaternion turn = Quaternion::AngleAxis(cnt, Vector3::up());
    transform().SetPosition(centre + turn * (transform().position() - centre));
    transform().SetRotation(turn * transform().rotation());
  }
  if (cnt > 3.0f && !flag) {
    engine::Debug::Log("orbit end:");
    if (parentCamera) engine::Debug::Log("parentCamera start:");
    gameObject().SetActive(false);
    if (parentCamera) parentCamera->RestoreCamera(true);
    cnt = 0.0f;
    flag = true;
  }
}

}  // namespace brontel
