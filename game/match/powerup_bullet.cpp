/*
 * Adds the pickup's rounds to the count held for the tank's network view, then passes the slot to
 * the game manager if one exists.
 */
#include "game/match/powerup_bullet.h"

#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"

namespace brontel {

bool PowerupBullet::Apply(Player* p) {
  if (p == nullptr) return false;
  net::NetworkView* view = p->GetView();
  const int count = PlayerExtensions::GetAmmo2(view, bulletIndex) + amount;
  PlayerExtensions::SetAmmo2(view, count, bulletIndex);
  if (GameManager::instance) GameManager::instance->SetAmmo(bulletIndex);
  return true;
}

}  // namespace brontel
