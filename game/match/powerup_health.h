#pragma once

#include "game/match/collectible.h"

namespace brontel {

// Adds health up to the tank's maximum; left in play for a tank at full health.
class PowerupHealth : public engine::ComponentOf<PowerupHealth, Collectible> {
 public:
  int amount = 5;
  bool Apply(Player* p) override;
};

}  // namespace brontel
