#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/profile/user_data.h"

namespace brontel::testing {

// One device with an empty scene "Test" loaded and a profile object, stepped at 50 frames per second.
class SceneWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  SceneWorld() : scope_(world) {
    world.scenes().Register("Test", 0, [this] {
      if (buildScene) buildScene();
    });
    world.scenes().Load("Test");
    world.Step(kFrame);
    engine::GameObject* profileObject = engine::GameObject::Create("UserData");
    engine::Object::DontDestroyOnLoad(profileObject);
    profile = profileObject->AddComponent<UserData>();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  // Reloads "Test", building it with `build`.
  void Reload(std::function<void()> build) {
    buildScene = std::move(build);
    world.scenes().Load("Test");
    Step();
  }
  std::size_t LogCount(const std::string& text) { return world.log().Count(text); }

  engine::World world;
  std::function<void()> buildScene;
  UserData* profile = nullptr;

 private:
  engine::World::Scope scope_;
};

}  // namespace brontel::testing
