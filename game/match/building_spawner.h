#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace brontel {

// Dresses a map when it loads: a random building at every building point and a random tree at every tree
// point. Each device picks for itself, so two peers may see different scenery.
class BuildingSpawner : public engine::ComponentOf<BuildingSpawner> {
 public:
  std::vector<engine::Ref<engine::GameObject>> buildings;  // templates
  std::vector<engine::Ref<engine::GameObject>> trees;      // templates
  engine::Ref<engine::Transform> spawns;
  engine::Ref<engine::Transform> spawns_tree;
  std::vector<engine::Ref<engine::Transform>> points;
  std::vector<engine::Ref<engine::Transform>> points_tree;

  void OnFirstFrame() override;
};

// A container and all its descendants (inactive ones too), the container first, depth first.
std::vector<engine::Ref<engine::Transform>> CollectPoints(const engine::Transform* container);

}  // namespace brontel
