/*
 * Dresses a map once, on the first frame: it collects the points of two containers, then puts a
 * randomly picked template at each with that point's position and rotation. A container counts as
 * a point itself, so one with four children yields five.
 */
#include "game/match/building_spawner.h"

#include "engine/core/object.h"
#include "engine/math/random.h"

namespace brontel {

std::vector<engine::Ref<engine::Transform>> CollectPoints(const engine::Transform* container) {
  std::vector<engine::Ref<engine::Transform>> out;
  if (container == nullptr) return out;
  for (engine::Transform* t : container->gameObject().GetComponentsInChildren<engine::Transform>(true)) {
    out.emplace_back(t);
  }
  return out;
}

namespace {

void SpawnAtPoints(const std::vector<engine::Ref<engine::Transform>>& at,
                   const std::vector<engine::Ref<engine::GameObject>>& choices) {
  // An empty list has no valid index to draw.
  if (choices.empty()) return;
  for (const auto& point : at) {
    if (!point) continue;
    const auto& choice =
        choices[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
    // Unset entries take part in the draw and leave their point bare.
    if (!choice) continue;
    engine::Object::Instantiate(choice.get(), point->position(), point->rotation());
  }
}

}  // namespace

void BuildingSpawner::OnFirstFrame() {
  points = CollectPoints(spawns.get());
  points_tree = CollectPoints(spawns_tree.get());
  SpawnAtPoints(points, buildings);
  SpawnAtPoints(points_tree, trees);
}

}  // namespace brontel
