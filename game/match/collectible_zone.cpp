/*
 * Judges captures on the master client while the match runs. A valid enemy flag scores first; then
 * either the match ends and the result is announced, or the flag is destroyed so that its spawner
 * can bring a new one.
 */
#include "game/match/collectible_zone.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/match/audio_manager.h"
#include "game/match/collectible_team.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "services/net/network_client.h"

namespace brontel {

void CollectibleZone::OnTriggerEnter(engine::Collider& other) {
  net::NetworkClient& client = net::NetworkClient::Current();
  GameManager* gm = GameManager::instance.get().get();
  if (!client.isMasterClient() || gm == nullptr || gm->IsGameOver()) return;
  if (requireObject) {
    // The zone team's own flag must be at home for a capture to count.
    engine::GameObject* own = requireObject->obj.get();
    const CollectibleTeam* ownFlag = own != nullptr ? own->GetComponent<CollectibleTeam>() : nullptr;
    // An own flag that is missing, carried or lying anywhere but exactly at its spawner blocks the
    // capture.
    if (ownFlag == nullptr || ownFlag->carrierId >= 0 ||
        !(own->transform().position() == requireObject->transform().position()))
      return;
  }
  CollectibleTeam* flag = other.gameObject().GetComponent<CollectibleTeam>();
  if (flag == nullptr || flag->teamIndex == teamIndex) return;
  if (scoreClip) AudioManager::Play3D(scoreClip, transform().position(), 0.0f);
  gm->AddScore(ScoreType::Capture, teamIndex);
  // Asked again because the score just added may have decided the match.
  if (gm->IsGameOver()) {
    if (net::Room* room = client.currentRoom()) room->SetIsOpen(false);
    if (gm->localPlayer) {
      if (net::NetworkView* view = gm->localPlayer->GetView())
        view->RPC("RpcGameOver2", net::RpcTarget::All, static_cast<std::uint8_t>(teamIndex));
    }
    return;
  }
  // Passing true also drops the buffered pick-up, which would otherwise be replayed to players
  // joining later.
  if (flag->spawner) flag->spawner->SendDestroy(true);
}

}  // namespace brontel
