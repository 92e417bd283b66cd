/*
 * Gives the world a build callback for the lobby and each map, after registering the templates, so
 * registering builds no scene.
 */
#include "game/scenes/scene_registry.h"

#include "game/scenes/lobby_scene.h"
#include "game/scenes/map_layouts.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/templates.h"

namespace brontel {

void RegisterTemplates(engine::World& world) {
  RegisterGameTemplates(world);
}

void RegisterScenes(engine::World& world) {
  RegisterTemplates(world);
  engine::World* target = &world;
  world.scenes().Register(kLobbySceneName, kLobbyBuildIndex, [target] { BuildLobby(*target); });
  const auto& layouts = MapLayouts();
  for (int i = 0; i < kMapCount; ++i) {
    // The callback keeps this pointer, so the layouts must outlive the registration; i = 0 gets
    // build index 1.
    const MapLayout* layout = &layouts[static_cast<std::size_t>(i)];
    world.scenes().Register(layout->sceneName, kFirstMapBuildIndex + i,
                            [target, layout] { BuildMapScene(*target, *layout); });
  }
}

}  // namespace brontel
