#pragma once

#include "engine/core/component.h"

namespace engine {

class Camera;

// The root of a screen's widgets. Canvases draw in increasing sortingOrder, so the higher one is on top.
class Canvas final : public ComponentOf<Canvas> {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  int sortingOrder = 0;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
};

}  // namespace engine
