/*
 * Heals through the tank's network view, reading the health first and writing back a capped sum.
 */
#include "game/match/powerup_health.h"

#include <algorithm>

#include "game/match/player.h"
#include "game/network/player_extensions.h"

namespace brontel {

bool PowerupHealth::Apply(Player* p) {
  if (p == nullptr) return false;
  net::NetworkView* view = p->GetView();
  const int health = PlayerExtensions::GetHealth(view);
  if (health == p->maxHealth) return false;
  // At 8 of 10 health, an amount of 5 writes 10.
  PlayerExtensions::SetHealth(view, std::min(health + amount, p->maxHealth));
  return true;
}

}  // namespace brontel
