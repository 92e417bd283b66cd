/*
 * Starts a timer at creation and, when it runs out, destroys the whole object, not just this
 * component.
 */
#include "game/match/destroy_self.h"

#include "engine/core/object.h"

namespace brontel {

void DestroySelf::OnCreated() {
  StartCoroutine(DestroyLater());
}

engine::Routine<> DestroySelf::DestroyLater() {
  co_await engine::WaitForSeconds(destroyTime);
  engine::Object::Destroy(&gameObject());
}

}  // namespace brontel
