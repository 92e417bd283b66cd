/*
 * Latches on the first entry, even when no game manager exists to play.
 */
#include "game/match/rain.h"

#include "game/network/game_manager.h"

namespace brontel {

void Rain::OnTriggerEnter(engine::Collider&) {
  if (flag) return;
  flag = true;
  if (GameManager::instance.get()) GameManager::instance->PlayRainSfx();
}

}  // namespace brontel
