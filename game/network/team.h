#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace brontel {

// Scene data of one side of a match; index in GameManager::teams = team index.
struct Team {
  std::string name;
  engine::MaterialPtr material;  // colour of a tank's explosion and of the capture flag
  engine::Ref<engine::Transform> spawn;
  std::vector<engine::Ref<engine::Transform>> spawns;
  int colorIdx = 0;
};

}  // namespace brontel
