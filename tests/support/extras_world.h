/*
 * Test fixture that owns a world, keeps it current for the whole test, and offers helpers to
 * create objects, step frames and count objects by name.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace brontel::testing {

// One device with a main camera, stepped one physics step per frame.
class ExtrasWorld : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.02f;

  ExtrasWorld() {
    camera = world.CreateGameObject("Main Camera");
    camera->SetTag(engine::Camera::kMainCameraTag);
    camera->AddComponent<engine::Camera>();
  }

  // `position` is in world space even with a parent: under an unrotated, unscaled parent at x = 1,
  // passing x = 3 gives a local x of 2.
  engine::GameObject* Make(const std::string& name, const engine::Vector3& position = {},
                           engine::Transform* parent = nullptr) {
    engine::GameObject* go = world.CreateGameObject(name, parent);
    go->transform().SetPosition(position);
    return go;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  int CountNamed(const std::string& name) const {
    int n = 0;
    world.ForEachObject([&](engine::GameObject& go) {
      // Objects already marked destroyed are not counted, even if the world still lists them.
      if (go.name == name && !go.destroyed()) ++n;
      return true;
    });
    return n;
  }

  engine::World world;
  // Declared after `world` so that it is initialised after it and destroyed before it.
  engine::World::Scope scope{world};
  engine::GameObject* camera = nullptr;
};

}  // namespace brontel::testing
