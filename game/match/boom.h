#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace brontel {

// Places one explosion at a fixed point on demand (an animation event or a scene control calls ShowBoom).
class Boom : public engine::ComponentOf<Boom> {
 public:
  Boom();
  Boom(const Boom&) = default;

  engine::Ref<engine::GameObject> boomObject;  // template
  engine::Ref<engine::Transform> boomDummy;

  // A new, unpooled copy of boomObject at boomDummy, unrotated; nothing without both.
  void ShowBoom();
};

}  // namespace brontel
