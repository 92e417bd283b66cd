#pragma once

#include "game/match/collectible.h"

namespace brontel {

// Sets the tank's shield to `amount`; left in play for a tank that already has exactly that shield.
class PowerupShield : public engine::ComponentOf<PowerupShield, Collectible> {
 public:
  int amount = 3;
  bool Apply(Player* p) override;
};

}  // namespace brontel
