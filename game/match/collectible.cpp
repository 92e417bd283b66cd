#include "game/match/collectible.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/match/audio_manager.h"
#include "game/match/player.h"
#include "services/net/network_client.h"

namespace brontel {

Collectible::Collectible() {
  Handle("OnDespawn", &Collectible::OnDespawn);
}

Player* Collectible::TankOf(engine::Collider& other) {
  return other.gameObject().GetComponent<Player>();
}

bool Collectible::IsMaster() {
  return net::NetworkClient::Current().isMasterClient();
}

net::NetworkView* Collectible::SpawnerView() const {
  return spawner ? spawner->networkView() : nullptr;
}

void Collectible::OnTriggerEnter(engine::Collider& other) {
  // A copy already used in this step (two tanks touching it at once) is off and gives nothing more.
  if (!IsMaster() || !spawner || !gameObject().activeInHierarchy()) return;
  if (Apply(TankOf(other))) spawner->SendDestroy(false);
}

bool Collectible::Apply(Player* p) {
  return p != nullptr;
}

void Collectible::OnDespawn() {
  if (useClip) AudioManager::Play3D(useClip, transform().position(), 0.0f);
  carrierId = -1;
  if (spawner) spawner->SetRespawn(0.0f);
}

}  // namespace brontel
