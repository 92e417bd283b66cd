#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/match/player.h"

namespace brontel {

// A tank that drives itself. Its health (and, offline, team, name, shield and ammunition) lives in its own
// fields rather than in player properties. Only its data is here so far; its own behaviour comes with the
// bots.
class PlayerBot : public engine::ComponentOf<PlayerBot, Player> {
 public:
  std::string myName;
  int teamIndex = 0;
  int health = 0;
  int shield = 0;
  int ammo = 0;
  int currentBullet = 0;
  int teamColorIndex = 0;
  float range = 6.0f;
  std::vector<engine::Ref<engine::GameObject>> inRange;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Vector3 targetPoint;
  float nextShot = 0.0f;
  bool isDead = false;
  bool bStart = false;

  // A bot is never switched off: every device's copy gets its health back at once.
  void RpcRespawn(std::int16_t senderId) override;
  void OnFirstFrame() override {}
  void OnPhysicsStep() override {}
};

}  // namespace brontel
