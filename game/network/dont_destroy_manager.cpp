/*
 * Claims `instance` for the first object created and releases it when that object goes.
 */
#include "game/network/dont_destroy_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brontel {

engine::WorldStatic<engine::Ref<DontDestroyManager>> DontDestroyManager::instance;

void DontDestroyManager::OnCreated() {
  if (instance.get()) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  instance = engine::Ref<DontDestroyManager>(this);
  engine::Object::DontDestroyOnLoad(&gameObject());
}

void DontDestroyManager::OnDestroyed() {
  // A rejected copy is destroyed too, and must not clear the first one's registration.
  if (instance.get().get() == this) instance = engine::Ref<DontDestroyManager>();
}

}  // namespace brontel
