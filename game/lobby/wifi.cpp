#include "game/lobby/wifi.h"

#include <algorithm>

namespace brontel {

namespace {
// A non-positive speed would cycle every frame; the picture still moves at a readable pace.
constexpr float kMinSeconds = 0.01f;
}  // namespace

void wifi::OnFirstFrame() {
  // With nothing to show there is nothing to cycle.
  if (sprites.empty()) return;
  StartCoroutine(Animate());
}

engine::Routine<> wifi::Animate() {
  for (std::size_t i = 0;; i = (i + 1) % sprites.size()) {
    if (wifiImg) {
      wifiImg->sprite = sprites[i];
      wifiImg->preserveAspect = false;
    }
    co_await engine::WaitForSeconds(std::max(animationSpeed, kMinSeconds));
    if (sprites.empty()) co_return;
  }
}

}  // namespace brontel
