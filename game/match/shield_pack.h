#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace brontel {

// The bubble around the local player's tank. It stops nothing; it counts the projectiles that touch it and
// breaks after five per shield item held, using up one item.
class ShieldPack : public engine::ComponentOf<ShieldPack> {
 public:
  static constexpr int kHitsPerItem = 5;

  engine::Ref<engine::GameObject> player;
  std::int32_t cnt = 0;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace brontel
