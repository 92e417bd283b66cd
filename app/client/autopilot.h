#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_state.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace brontel {
class GameManager;
class Player;
}  // namespace brontel

namespace brontel::app {

// Plays the local player's tank as a person would with the two on-screen sticks: the move stick points the
// tank at the nearest enemy (seen through the match camera), the fire stick aims at it and fires while it is
// in reach, and a stocked special weapon is picked on the weapon buttons. It only touches what a player can:
// the sticks' channels and the HUD's buttons.
class Autopilot : public engine::InputSource {
 public:
  static constexpr const char* kMoveChannel = "Move";
  static constexpr const char* kFireChannel = "Fire";
  static constexpr float kFireRange = 15.0f;   // the tank's own scan radius
  static constexpr float kHoldRange = 10.0f;   // closer than this the tank stops and shoots
  static constexpr float kMinRange = 6.0f;     // closer than this it backs off
  static constexpr float kShellSpeed = 15.0f;  // units per second of a normal shell, for leading the aim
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
  void PickSpecialWeapon(GameManager& game);
  bool ClearLine(const engine::Vector3& from, const engine::Vector3& to);
  engine::Vector3 NextWaypoint(const engine::Vector3& from, const engine::Vector3& to, float dt);

  engine::World& world_;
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
  int shotsAimed_ = 0;
  int weaponsPicked_ = 0;
};

}  // namespace brontel::app
