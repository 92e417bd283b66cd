#pragma once

#include "engine/core/component.h"

namespace engine {

class Image;

// Base of the widgets a player presses or changes. A widget acts only while interactable and switched on.
class Selectable : public Component {
 public:
  bool interactable = true;

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // The picture of the widget: the Image on its own object, if any.
  Image* image() const;
};

}  // namespace engine
