/*
 * Registers the game's scenes in a bare world and loads each by build index, expecting the lobby
 * at 0 and Map1 to Map5 at 1 to 5, with one step after each load.
 */
#include "game/scenes/scene_registry.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace brontel {
namespace {

TEST(SceneRegistryTest, LobbyAndFiveMapsHaveTheirBuildIndices) {
  engine::World world;
  engine::World::Scope scope(world);
  RegisterScenes(world);
  EXPECT_EQ(world.scenes().sceneCountInBuildSettings(), 6);
  world.scenes().Load(0);
  world.Step(0.02f);
  EXPECT_EQ(world.activeScene().name, "Lobby");
  EXPECT_EQ(world.activeScene().buildIndex, 0);
  for (int i = 1; i <= 5; ++i) {
    world.scenes().Load(i);
    world.Step(0.02f);
    EXPECT_EQ(world.activeScene().buildIndex, i);
    EXPECT_EQ(world.activeScene().name, "Map" + std::to_string(i));
  }
}

}  // namespace
}  // namespace brontel
