#include "game/scenes/expire_after.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brontel {

void ExpireAfter::OnCreated() {
  // Copies kept outside the scenes (templates) never wake, so only real uses expire.
  engine::Object::Destroy(&gameObject(), seconds);
}

}  // namespace brontel
