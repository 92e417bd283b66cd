#include "game/match/component_spawner.h"

#include "engine/core/object.h"
#include "game/match/building_spawner.h"

namespace brontel {

void ComponentSpawner::OnFirstFrame() {
  points = CollectPoints(spawns ? &spawns->transform() : nullptr);
  // Index 0 is the container itself, so parts[0] is never copied.
  for (std::size_t j = 1; j < points.size() && j < parts.size(); ++j) {
    const engine::GameObject* part = parts[j].get();
    if (part == nullptr) continue;
    engine::Object::Instantiate(part, part->transform().position() + kPartOffset,
                                part->transform().rotation());
  }
}

}  // namespace brontel
