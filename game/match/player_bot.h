#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/match/player.h"

namespace brontel {

// A tank that drives itself on the navigation mesh. Its health (and, offline, team, name, shield and
// ammunition) lives in its own fields rather than in player properties. It waits for the start signal, scans
// for enemies once a second, wanders between goals near the spawn points or the first enemy found and fires
// bot shells; killed, it comes back at its own spawn slot on the next frame without ever being switched off.
// The device that created it drives it; on other devices its agent only plans, and the transform
// synchronisation alone places the copy.
class PlayerBot : public engine::ComponentOf<PlayerBot, Player> {
 public:
  static constexpr int kBotMaxHealth = 50;
  static constexpr float kDefaultRange = 6.0f;
  static constexpr float kArriveDistance = 1.5f;
  static constexpr int kWanderTries = 10;
  static constexpr float kSampleDistance = 2.0f;
  static constexpr float kScanSeconds = 1.0f;

  PlayerBot() = default;
  PlayerBot(const PlayerBot&) = default;

  std::string myName;
  int teamIndex = 0;
  int health = 0;
  int shield = 0;
  int ammo = 0;
  int currentBullet = 0;
  int teamColorIndex = 0;
  float range = kDefaultRange;
  std::vector<engine::Ref<engine::GameObject>> inRange;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Vector3 targetPoint;
  float nextShot = 0.0f;
  bool isDead = false;
  bool bStart = false;

  // A bot is never switched off: every device's copy goes back to its slot on the next frame.
  void RpcRespawn(std::int16_t senderId) override;
  // The bot's state stream is its transform synchronisation's.
  void OnSerializeView(net::NetworkStream& stream, const net::NetworkMessageInfo& info) override;

  // Replace the tank's own first-frame and physics steps.
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

  // Starts the enemy scan (on the device that created the bot).
  void DetectAI();
  // Offline: body and minimap marker in the team's material colour.
  void resetPositionOffline(int team);
  // Picks a wander goal near `center` (along the world x axis) and sends the agent there.
  void RandomPoint(engine::Vector3 center, float range, engine::Vector3& result);
  // The bot's decision for one physics step.
  void Move();
  void OnHealthChange(int value);

  engine::Routine<> DetectPlayers();
  engine::Routine<> Respawn();

  // The spawn slot k = botIndex + 4 x team, or -1 when the match controller has no such spawn point.
  int SlotIndex() const;
  // The bot's team: its creator's (online) or its own field (offline), as the bot rule answers it.
  int BotTeam() const;
  // Whether the bot has stopped for good (match over).
  bool stopped() const { return stopped_; }

 private:
  void StopForGood();
  // A copy's reading of the creator's health and maximum from the state stream.
  void TakeStreamedHealth(int received, int receivedMax);
  void PaintBody(int materialIndex);
  engine::Vector3 SpawnPosition(int k) const;

  bool stopped_ = false;
  std::vector<engine::Ref<engine::GameObject>> enemiesScratch_;
  std::vector<engine::Collider*> botHits_;
  std::vector<engine::Ref<engine::Collider>> botFound_;
};

}  // namespace brontel
