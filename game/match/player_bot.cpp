#include "game/match/player_bot.h"

namespace brontel {

void PlayerBot::RpcRespawn(std::int16_t senderId) {
  (void)senderId;
  // Each device keeps its own copy's health, so each restores it here; a bot never switches off.
  health = maxHealth;
  isDead = false;
}

}  // namespace brontel
