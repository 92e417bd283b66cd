#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/platform/resources.h"
#include "engine/render/color.h"

namespace engine {

class Material;

// A drawn widget: its tint and whether it catches pointer presses.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Drawn with this material instead of the default UI one when set (e.g. a gray look).
  std::shared_ptr<Material> material;
};

// A label.
class Text final : public ComponentOf<Text, Graphic> {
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

  Text() = default;
  explicit Text(std::string t) : text(std::move(t)) {}

  std::string text;
  int fontSize = 14;
  bool supportRichText = true;
  Anchor alignment = Anchor::UpperLeft;
};

// A picture; as a filled image it shows the fraction fillAmount of itself (progress bars).
class Image final : public ComponentOf<Image, Graphic> {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Sprite* sprite = nullptr;  // owned by the world's resources
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
