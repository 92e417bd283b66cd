#pragma once

#include "engine/platform/resources.h"
#include "engine/render/color.h"
#include "engine/render/renderer.h"

namespace engine {

// Shows a sprite in the world (the flag over a tank).
class SpriteRenderer final : public ComponentOf<SpriteRenderer, Renderer> {
 public:
  Sprite* sprite = nullptr;  // owned by the world's resources
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
};

}  // namespace engine
