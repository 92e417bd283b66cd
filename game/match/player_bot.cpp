#include "game/match/player_bot.h"

namespace brontel {

void PlayerBot::RpcRespawn(std::int16_t senderId) {
  (void)senderId;
}

}  // namespace brontel
