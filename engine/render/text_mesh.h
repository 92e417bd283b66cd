#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

// A text placed in the world (floating reward texts).
class TextMesh final : public ComponentOf<TextMesh> {
 public:
  enum class Anchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  std::string text;
  Color color = Color::white();
  int fontSize = 0;  // 0: the font's own size
  float characterSize = 1.0f;
  Anchor anchor = Anchor::UpperLeft;
};

}  // namespace engine
