#include "game/lobby/asset_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brontel {

engine::WorldStatic<engine::Ref<AssetManager>> AssetManager::kept_;

void AssetManager::OnCreated() {
  // The lobby is loaded again after every match; only the first manager stays.
  if (kept_.get()) {
    engine::Object::Destroy(gameObject());
    return;
  }
  kept_ = engine::Ref<AssetManager>(this);
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AssetManager::OnDestroyed() {
  if (kept_.get().get() == this) kept_ = engine::Ref<AssetManager>();
}

}  // namespace brontel
