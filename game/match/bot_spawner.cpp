#include "game/match/bot_spawner.h"

namespace brontel {

void BotSpawner::createBot(int team) {
  (void)team;
}
void BotSpawner::createBotOffline() {}

}  // namespace brontel
