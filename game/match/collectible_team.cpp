/*
 * Decides on the master client what a tank touching a team's flag sets off, and keeps the flag's
 * material in step. Apply filters out contacts that change nothing; the rest become a return or a
 * pick-up call on the spawner, which does the moving. Dropping, returning and reuse all restore
 * the owner's material.
 */
#include "game/match/collectible_team.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"

namespace brontel {

CollectibleTeam::CollectibleTeam() {
  Handle("OnSpawn", &CollectibleTeam::OnSpawn);
}

void CollectibleTeam::OnSpawn() {
  Colorize(teamIndex);
}

bool CollectibleTeam::AtHome() const {
  // Exact comparison works because the spawner places the flag at this very position.
  return spawner && transform().position() == spawner->transform().position();
}

bool CollectibleTeam::Apply(Player* p) {
  if (p == nullptr || carrierId > 0) return false;
  const int team = PlayerExtensions::GetTeam(p->GetView());
  // A team's own flag reacts only when away from home, which then leads to the return below.
  if (team == teamIndex && AtHome()) return false;
  Colorize(team);
  return true;
}

void CollectibleTeam::OnTriggerEnter(engine::Collider& other) {
  if (!IsMaster() || !spawner || !gameObject().activeInHierarchy()) return;
  Player* p = TankOf(other);
  if (!Apply(p)) return;
  net::NetworkView* carrier = p->GetView();
  if (PlayerExtensions::GetTeam(carrier) == teamIndex) {
    spawner->SendReturn();
  } else if (carrier != nullptr) {
    spawner->SendPickup(static_cast<std::int16_t>(carrier->viewId()));
  }
}

void CollectibleTeam::OnDrop() {
  Colorize(teamIndex);
}

void CollectibleTeam::OnReturn() {
  Colorize(teamIndex);
}

void CollectibleTeam::Colorize(int team) {
  if (!targetRenderer) return;
  if (team < 0) {
    targetRenderer->SetMaterial(baseMaterial);
    return;
  }
  GameManager* gm = GameManager::instance.get().get();
  // A team without an entry in the list leaves the current material in place.
  if (gm == nullptr || team >= static_cast<int>(gm->teams.size())) return;
  targetRenderer->SetMaterial(gm->teams[static_cast<std::size_t>(team)].material);
}

}  // namespace brontel
