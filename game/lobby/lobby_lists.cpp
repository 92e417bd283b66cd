/*
 * Walks the direct children by index, which works because destruction waits for the frame's end,
 * so count and positions hold during the loop.
 */
#include "game/lobby/lobby_lists.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brontel {

void EmptyList(engine::GameObject& container, bool activeOnly) {
  engine::Transform& list = container.transform();
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    engine::GameObject& child = list.GetChild(i)->gameObject();
    if (!activeOnly || child.activeSelf()) engine::Object::Destroy(child);
  }
}

}  // namespace brontel
