#include "game/match/point_anim.h"

namespace brontel {

void PointAnim::OnFirstFrame() {
  StartCoroutine(Animate());
}

engine::Routine<> PointAnim::Animate() {
  std::size_t index = 0;
  while (!sprites.empty()) {
    if (index >= sprites.size()) index = 0;
    if (pointImg) {
      pointImg->preserveAspect = true;
      pointImg->sprite = sprites[index];
    }
    ++index;
    // A zero speed still moves one frame per frame rather than spinning inside one.
    if (animationSpeed > 0.0f) {
      co_await engine::WaitForSeconds(animationSpeed);
    } else {
      co_await engine::NextFrame();
    }
  }
}

}  // namespace brontel
