#pragma once

#include "game/match/collectible.h"

namespace brontel {

// Adds `amount` rounds to the ammo slot `bulletIndex` (a WeaponSelect code; 1 is the land mine).
class PowerupBullet : public engine::ComponentOf<PowerupBullet, Collectible> {
 public:
  int amount = 5;
  int bulletIndex = 1;
  bool Apply(Player* p) override;
};

}  // namespace brontel
