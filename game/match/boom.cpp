#include "game/match/boom.h"

#include "engine/core/object.h"
#include "engine/math/quaternion.h"

namespace brontel {

// Reachable by name, so an animation event can place the explosion.
Boom::Boom() {
  Handle("ShowBoom", &Boom::ShowBoom);
}

void Boom::ShowBoom() {
  if (!boomDummy || !boomObject) return;
  engine::Object::Instantiate(boomObject.get(), boomDummy->position(), engine::Quaternion::identity());
}

}  // namespace brontel
