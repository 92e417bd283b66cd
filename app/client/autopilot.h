#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace brontel {
class GameManager;
class Player;
class PowerupHealth;
}  // namespace brontel

namespace brontel::app {

// Plays the local player's tank as a person would with the two on-screen sticks: the move stick closes in on
// the nearest enemy (seen through the match camera) and circles it at duelling range, changing its way round
// now and then to dodge; a wounded tank fetches a health pick-up or falls back for a while before it fights
// on. The fire stick aims at the enemy and fires while it is in reach, and a stocked special weapon is picked
// on the weapon buttons. It only touches what a player can: the sticks' channels and the HUD's buttons.
class Autopilot : public engine::InputSource {
 public:
  static constexpr const char* kMoveChannel = "Move";
  static constexpr const char* kFireChannel = "Fire";
  static constexpr float kFireRange = 15.0f;  // the tank's own scan radius
  static constexpr float kDuelRange = 4.5f;   // the distance it closes to and circles the enemy at
  static constexpr float kMinRange = 2.5f;    // closer than this a shell would pass the enemy: it opens out
  static constexpr float kStandMinSeconds = 1.5f;  // it stands and shoots 1.5 to 3 s between dodges
  static constexpr float kStandMaxSeconds = 3.0f;
  static constexpr float kDodgeMinSeconds = 0.4f;  // a dodge sideways lasts 0.4 to 0.8 s
  static constexpr float kDodgeMaxSeconds = 0.8f;
  static constexpr float kHurt = 0.35f;           // below this share of its health it falls back
  static constexpr float kRecovered = 0.7f;       // and at this share it fights again
  static constexpr float kRetreatSeconds = 4.0f;  // with no health to pick up it falls back this long
  static constexpr float kHealthDetour = 10.0f;   // a wounded tank fetches health this close on the way
  static constexpr float kShellSpeed = 15.0f;     // units per second of a normal shell, for leading the aim
  static constexpr float kStuckSeconds = 1.0f;
  static constexpr float kStuckDistance = 0.5f;
  static constexpr float kDetourSeconds = 1.5f;
  static constexpr float kPathSeconds = 0.5f;    // how often the way to the enemy is worked out again
  static constexpr float kCornerReached = 1.0f;  // a path corner this close counts as reached
  static constexpr int kPlayerLayer = 8;         // the tanks' physics layer
  static constexpr float kSideSeconds = 3.0f;    // how long one way round an obstacle is kept
  static constexpr float kReportSeconds = 5.0f;  // how often the debug log hears where the tank is

  explicit Autopilot(engine::World& world) : world_(world) {}

  void Poll(engine::InputState& input, float dt) override;

  // The stick direction that drives a tank towards the world direction `worldDir` (x, z) when the match
  // camera looks along `cameraYaw` degrees: the move stick is read in the camera's frame.
  static engine::Vector2 MoveStickFor(engine::Vector2 worldDir, float cameraYaw);
  // Where to aim (x, z, relative to the shooter) to meet a target at `offset` moving at `velocity` with a
  // shell of `shellSpeed`; straight at it when no meeting point exists.
  static engine::Vector2 LeadAim(engine::Vector2 offset, engine::Vector2 velocity, float shellSpeed);

  int shotsAimed() const { return shotsAimed_; }
  int weaponsPicked() const { return weaponsPicked_; }

 private:
  Player* NearestEnemy(Player& self) const;
  // The nearest health pick-up lying in play, if any.
  const engine::GameObject* NearestHealth(const engine::Vector3& here) const;
  // Where the stick drives: towards `to` along the mesh, or round an obstacle when there is no path.
  engine::Vector2 DriveTowards(const engine::Vector3& here, const engine::Vector3& to, bool inSight,
                               float dt);
  engine::Vector2 Duel(engine::Vector2 toEnemy, float distance, float dt);
  void PickSpecialWeapon(GameManager& game);
  bool ClearLine(const engine::Vector3& from, const engine::Vector3& to);
  engine::Vector3 NextWaypoint(const engine::Vector3& from, const engine::Vector3& to, float dt);

  engine::World& world_;
  // The match's tanks, looked up again a few times a second rather than searched for on every query: a new
  // tank (a match start, a late joiner) is seen within kTankListQueries queries.
  static constexpr int kTankListQueries = 30;
  mutable std::vector<engine::Ref<Player>> tanks_;
  mutable int tankListAge_ = kTankListQueries;
  mutable std::vector<engine::Ref<PowerupHealth>> pickups_;
  mutable std::uint64_t pickupsVersion_ = 0;
  mutable bool pickupsFound_ = false;
  // Search results, kept so that a repeated search allocates nothing.
  mutable std::vector<Player*> foundTanks_;
  mutable std::vector<PowerupHealth*> foundPickups_;
  // Stuck detection: where the tank was when the current check started, and since when.
  // The target's last position, to estimate its velocity.
  const Player* lastTarget_ = nullptr;
  std::optional<engine::Vector3> lastTargetPosition_;
  engine::Vector2 targetVelocity_;
  std::optional<engine::Vector3> checkPosition_;
  float checkSeconds_ = 0.0f;
  float detourLeft_ = 0.0f;
  int detourSide_ = 1;
  std::vector<engine::Vector3> path_;
  float pathAge_ = 0.0f;
  float sideLeft_ = 0.0f;
  float reportLeft_ = 0.0f;
  std::string blockedBy_;  // what hid the enemy last
  int strafeSide_ = 1;
  bool dodging_ = false;
  float strafeLeft_ = 0.0f;
  bool hurt_ = false;         // below kHurt and not yet back at kRecovered
  float retreatLeft_ = 0.0f;  // of the current fall-back
  int shotsAimed_ = 0;
  int weaponsPicked_ = 0;
};

}  // namespace brontel::app
