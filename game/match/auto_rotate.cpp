/*
 * Scales the turn by frame time, so the spin ignores frame rate.
 */
#include "game/match/auto_rotate.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace brontel {

void AutoRotate::OnUpdate() {
  transform().Rotate(speed * engine::Time::deltaTime(), engine::Transform::Space::Self);
}

}  // namespace brontel
