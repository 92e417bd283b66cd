#include "game/match/screen_shake.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "game/match/camera_parent.h"
#include "game/match/top_down_camera.h"

namespace brontel {

void ScreenShake::OnFirstFrame() {
  if (CameraParent* pivot = GetComponent<CameraParent>()) cam = pivot->cam;
}

void ScreenShake::OnUpdate() {
  if (screenShake) {
    originPosition = transform().position();
    shakeIntensity = cam ? cam->intensity : 0.0f;
    screenShake = false;
  }
  if (shakeIntensity > 0.0f) {
    transform().SetPosition(originPosition + world().random().NextInsideUnitSphere() * shakeIntensity);
    shakeIntensity -= shakeDecay;
    // Repeated float subtraction leaves a crumb above zero; it must not cost an extra frame.
    if (shakeIntensity < shakeDecay * 1e-3f) shakeIntensity = 0.0f;
  }
}

}  // namespace brontel
