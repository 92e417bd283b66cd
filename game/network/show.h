#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace brontel {

// Switches a referenced scene object, or the object of a referenced component, on or off; a reference that
// is empty (never set in the scene, or destroyed) is skipped.
inline void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}
template <class C>
void ShowObjectOf(const engine::Ref<C>& component, bool on) {
  if (component) component->gameObject().SetActive(on);
}

}  // namespace brontel
