#pragma once

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/match/collectible.h"

namespace brontel {

// A team's flag for the capture mode: an enemy tank picks it up and carries it; a tank of its own team
// touching it away from home sends it back.
class CollectibleTeam : public engine::ComponentOf<CollectibleTeam, Collectible> {
 public:
  int teamIndex = -1;
  engine::MaterialPtr baseMaterial;
  engine::Ref<engine::MeshRenderer> targetRenderer;

  CollectibleTeam();
  CollectibleTeam(const CollectibleTeam&) = default;

  void OnTriggerEnter(engine::Collider& other) override;
  bool Apply(Player* p) override;
  void OnDrop() override;
  void OnReturn() override;
  // A copy handed out by its pool shows its own team again, whoever carried it last.
  void OnSpawn();

  // Shows the flag in a team's material; a negative team shows `baseMaterial`.
  void Colorize(int team);
  // Standing exactly at its spawner's position.
  bool AtHome() const;
};

}  // namespace brontel
