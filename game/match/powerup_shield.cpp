/*
 * Overwrites the shield value on the tank's network view instead of adding to it, so a higher
 * shield drops to `amount`.
 */
#include "game/match/powerup_shield.h"

#include "game/match/player.h"
#include "game/network/player_extensions.h"

namespace brontel {

bool PowerupShield::Apply(Player* p) {
  if (p == nullptr) return false;
  net::NetworkView* view = p->GetView();
  if (PlayerExtensions::GetShield(view) == amount) return false;
  PlayerExtensions::SetShield(view, amount);
  return true;
}

}  // namespace brontel
