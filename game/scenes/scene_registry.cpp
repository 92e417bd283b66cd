#include "game/scenes/scene_registry.h"

#include <string>

#include "engine/core/game_object.h"

namespace brontel {

void RegisterTemplates(engine::World&) {}

void RegisterScenes(engine::World& world) {
  RegisterTemplates(world);
  world.scenes().Register(kLobbySceneName, kLobbyBuildIndex, [] { engine::GameObject::Create("Lobby"); });
  for (int i = 0; i < kMapCount; ++i) {
    world.scenes().Register("Map" + std::to_string(i + 1), kFirstMapBuildIndex + i, [] {});
  }
}

}  // namespace brontel
