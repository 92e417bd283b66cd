/*
 * Replaces single points of the line and never grows it; SetPositionCount or SetPositions must
 * make room first.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void LineRenderer::SetPosition(std::size_t index, const Vector3& position) {
  if (index >= positions_.size()) {
    // With no current world there is no log, so the bad index is dropped silently.
    if (World* w = World::CurrentOrNull()) {
      w->log().Warning("LineRenderer: position index " + std::to_string(index) + " beyond the count " +
                       std::to_string(positions_.size()));
    }
    return;
  }
  positions_[index] = position;
}

}  // namespace engine
