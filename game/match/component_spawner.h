#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace brontel {

// Copies scenery parts into place when a map loads. The container's descendants give only how many parts
// are copied; each copy lands at its own part's position shifted by a fixed offset.
class ComponentSpawner : public engine::ComponentOf<ComponentSpawner> {
 public:
  static constexpr engine::Vector3 kPartOffset{-40.0f, 6.7f, -18.0f};

  engine::Ref<engine::GameObject> spawns;
  std::vector<engine::Ref<engine::GameObject>> parts;
  std::vector<engine::Ref<engine::Transform>> points;

  void OnFirstFrame() override;
};

}  // namespace brontel
