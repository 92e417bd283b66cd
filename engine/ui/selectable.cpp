/*
 * Finds the Image on the widget's own object at each call.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

Image* Selectable::image() const {
  return GetComponent<Image>();
}

}  // namespace engine
