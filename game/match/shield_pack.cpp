/*
 * Counts bullets that enter the trigger against the shield items in the user's profile. The hit
 * that reaches the allowance hides the button and the tank's shield, takes one item and restarts
 * the count.
 */
#include "game/match/shield_pack.h"

#include <string>

#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "game/match/bullet.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/profile/user_data.h"

namespace brontel {

void ShieldPack::OnTriggerEnter(engine::Collider& other) {
  if (other.GetComponent<Bullet>() == nullptr) return;
  ++cnt;
  engine::Debug::Log("shield cnt:" + std::to_string(cnt));
  UserData* profile = UserData::instance.get().get();
  if (profile == nullptr) return;
  const int n = profile->Item0();
  // With 2 items the break comes at hit 10, and the item left then allows 5 more.
  if (n < 1 || cnt != n * kHitsPerItem) return;

  if (GameManager::instance.get()) {
    const auto& shieldButton = GameManager::instance->itemIndicators[0];
    if (shieldButton) shieldButton->gameObject().SetActive(false);
  }
  profile->Item0(n - 1 < 0 ? 0 : n - 1);
  cnt = 0;
  Player* tank = player ? player->GetComponent<Player>() : nullptr;
  if (tank != nullptr && tank->shieldPack) tank->shieldPack->SetActive(false);
}

}  // namespace brontel
