/*
 * Steers one tank by writing the move and fire sticks once per poll, from what the running match
 * shows at that moment. Poll finds the nearest enemy, checks whether the line to it is clear, then
 * takes one drive direction: to a health pick-up, away from the enemy, along a path, or duelling.
 * Directions stay in world coordinates on the ground plane until MoveStickFor turns the move stick
 * into the camera's frame. The path, the timers and the chosen sides live on between polls, so the
 * helpers depend on being called in Poll's order.
 */
#include "client/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/match/powerup_health.h"
#include "game/match/top_down_camera.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"

namespace brontel::app {

namespace {

// Degrees in one radian; dividing an angle in degrees by it gives radians.
constexpr float kDegrees = 57.29577951308232f;

// A bot carries its team in its own field, so that type is tried first; any other tank is asked
// through its network view.
int TeamOf(const Player& player) {
  if (const auto* bot = dynamic_cast<const PlayerBot*>(&player)) return bot->teamIndex;
  return PlayerExtensions::GetTeam(player.GetView());
}

// Drops the height: the world's z becomes the y of the flat vector, and the direction code here
// relies on that.
engine::Vector2 Flat(const engine::Vector3& v) {
  return {v.x, v.z};
}

// A vector shorter than 1e-5 gives exactly zero rather than a division by nearly nothing, so
// callers can compare the result with 0.0f to see that there is no direction.
engine::Vector2 Normalised(engine::Vector2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length < 1e-5f) return {};
  return {v.x / length, v.y / length};
}

}  // namespace

// With the world direction (1, 0) and a camera yaw of 90 degrees, atan2 gives 90 degrees, the
// difference is 0 and the stick is (0, 1), straight up. The arguments go x first because yaw is
// measured from the z axis.
engine::Vector2 Autopilot::MoveStickFor(engine::Vector2 worldDir, float cameraYaw) {
  worldDir = Normalised(worldDir);
  if (worldDir.x == 0.0f && worldDir.y == 0.0f) return {};
  // The tank faces the stick's yaw plus the camera's yaw.
  const float yaw = std::atan2(worldDir.x, worldDir.y) - cameraYaw / kDegrees;
  return {std::sin(yaw), std::cos(yaw)};
}

engine::Vector2 Autopilot::LeadAim(engine::Vector2 offset, engine::Vector2 velocity, float shellSpeed) {
  // |offset + velocity * t| = shellSpeed * t, smallest positive t.
  const float a = velocity.x * velocity.x + velocity.y * velocity.y - shellSpeed * shellSpeed;
  // Squaring both sides gives a*t^2 + b*t + c = 0. For offset (12, 0), velocity (0, 9) and speed
  // 15: a = -144, b = 0, c = 144, the roots are 1 and -1, so t = 1 and the aim is (12, 9),
  // normalised to (0.8, 0.6).
  const float b = 2.0f * (offset.x * velocity.x + offset.y * velocity.y);
  const float c = offset.x * offset.x + offset.y * offset.y;
  float t = -1.0f;
  // Target and shell are equally fast, so the square term vanishes and dividing by 2a would blow
  // up; the linear rest is solved instead.
  if (std::fabs(a) < 1e-6f) {
    if (std::fabs(b) > 1e-6f) t = -c / b;
  } else {
    const float disc = b * b - 4.0f * a * c;
    if (disc >= 0.0f) {
      const float root = std::sqrt(disc);
      const float t1 = (-b - root) / (2.0f * a);
      const float t2 = (-b + root) / (2.0f * a);
      // The earlier meeting counts if it lies ahead in time, else the later one, which may itself
      // be negative and is then turned down below.
      t = std::min(t1, t2) > 0.0f ? std::min(t1, t2) : std::max(t1, t2);
    }
  }
  // Written as a negation so that a NaN also falls back to aiming straight at the target.
  if (!(t > 0.0f)) return Normalised(offset);
  return Normalised({offset.x + velocity.x * t, offset.y + velocity.y * t});
}

// Both ends are raised by half a unit before the cast. When something is in the way its name is
// kept in blockedBy_ for the report; a clear line leaves the old name there.
bool Autopilot::ClearLine(const engine::Vector3& from, const engine::Vector3& to) {
  const engine::Vector3 lift{0.0f, 0.5f, 0.0f};
  // Walls and props only: the tanks' own layer is left out.
  const int obstacles = engine::Physics::kDefaultRaycastLayers & ~(1 << kPlayerLayer);
  engine::RaycastHit hit;
  if (!engine::Physics::Linecast(from + lift, to + lift, hit, obstacles)) return true;
  blockedBy_ = hit.collider != nullptr ? hit.collider->gameObject().name : "?";
  return false;
}

// The path is searched again after kPathSeconds, or on each call while it is empty. It is not tied
// to `to`, so a changed goal is taken up at the next search. Without a mesh or a path the answer
// is `to` itself.
engine::Vector3 Autopilot::NextWaypoint(const engine::Vector3& from, const engine::Vector3& to, float dt) {
  pathAge_ += dt;
  if (pathAge_ >= kPathSeconds || path_.empty()) {
    pathAge_ = 0.0f;
    path_.clear();
    if (const engine::NavMeshData* mesh = engine::NavigationWorld::Of(world_).mesh()) {
      mesh->FindPath(from, to, engine::NavMesh::AllAreas, path_);
    }
  }
  // The first corner not yet reached; straight at the target without a path.
  while (!path_.empty() && Flat(path_.front() - from).x * Flat(path_.front() - from).x +
                                   Flat(path_.front() - from).y * Flat(path_.front() - from).y <
                               kCornerReached * kCornerReached) {
    path_.erase(path_.begin());
  }
  return path_.empty() ? to : path_.front();
}

// Refreshes the tank list only on every kTankListQueries-th call; the age starts at that limit, so
// the first call searches. Inactive tanks are listed too and filtered per query, so one that
// becomes active again counts at once.
Player* Autopilot::NearestEnemy(Player& self) const {
  const int team = TeamOf(self);
  const engine::Vector3 here = self.transform().position();
  Player* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  if (++tankListAge_ >= kTankListQueries) {
    tankListAge_ = 0;
    engine::Object::FindObjectsOfType(foundTanks_, true);
    // Held as Refs because the list outlives this call; an entry that has become null is skipped
    // below.
    tanks_.assign(foundTanks_.begin(), foundTanks_.end());
  }
  for (const engine::Ref<Player>& ref : tanks_) {
    Player* other = ref.get();
    if (other == nullptr || other == &self || !other->gameObject().activeInHierarchy() ||
        TeamOf(*other) == team)
      continue;
    // Squared distances order tanks just as distances do, without the root.
    const float d = (other->transform().position() - here).sqrMagnitude();
    if (d < best) {
      best = d;
      nearest = other;
    }
  }
  return nearest;
}

const engine::GameObject* Autopilot::NearestHealth(const engine::Vector3& here) const {
  const engine::GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  // The pick-ups active or not, searched for again only when the world's objects changed; the active ones
  // among them, in that order, are what a search for active pick-ups would find.
  if (pickupsVersion_ != world_.structureVersion() || !pickupsFound_) {
    pickupsVersion_ = world_.structureVersion();
    // The version alone cannot tell a first call from an unchanged world, as the remembered
    // version starts at 0, a value the world might report.
    pickupsFound_ = true;
    pickups_.clear();
    engine::Object::FindObjectsOfType(foundPickups_, true);
    pickups_.assign(foundPickups_.begin(), foundPickups_.end());
  }
  for (const engine::Ref<PowerupHealth>& ref : pickups_) {
    const PowerupHealth* pickup = ref.get();
    if (pickup == nullptr || !pickup->isActiveAndEnabled()) continue;
    const engine::GameObject& go = pickup->gameObject();
    if (!go.activeInHierarchy()) continue;
    const float d = (go.transform().position() - here).sqrMagnitude();
    if (d < best) {
      best = d;
      nearest = &go;
    }
  }
  return nearest;
}

engine::Vector2 Autopilot::DriveTowards(const engine::Vector3& here, const engine::Vector3& to, bool inSight,
                                        float dt) {
  const engine::Vector3 waypoint = NextWaypoint(here, to, dt);
  engine::Vector2 drive = Normalised(Flat(waypoint - here));
  // Must follow NextWaypoint, which refills path_ and drops reached corners. An empty path here
  // means that there was none or that its last corner has been reached.
  if (!inSight && path_.empty()) {
    // Which way round is a coin toss, tossed again now and then, so two tanks circling one obstacle meet.
    sideLeft_ -= dt;
    if (sideLeft_ <= 0.0f) {
      sideLeft_ = kSideSeconds;
      // The stuck detour in Poll uses and flips the same side.
      detourSide_ = world_.random().NextRange(0, 2) == 0 ? -1 : 1;
    }
    // No map of the ground: work round the obstacle sideways, drifting towards the goal.
    const engine::Vector2 dir = Normalised(Flat(to - here));
    const float side = static_cast<float>(detourSide_);
    // With the goal at dir (0, 1) and side 1 this is (-1, 0.3) before normalising: mostly
    // sideways, with a slight pull towards the goal.
    drive = Normalised({-dir.y * side + 0.3f * dir.x, dir.x * side + 0.3f * dir.y});
  }
  return drive;
}

// The timer runs only while duelling. It starts at 0 with dodging_ false, so the very first duel
// opens with a dodge. Standing inside the range returns a zero vector, which Poll reads as a
// deliberate stop.
engine::Vector2 Autopilot::Duel(engine::Vector2 toEnemy, float distance, float dt) {
  // Stand and trade shots for a while, then dodge sideways for a moment, one way or the other, so some of
  // the enemy's shells land where the tank was.
  strafeLeft_ -= dt;
  if (strafeLeft_ <= 0.0f) {
    dodging_ = !dodging_;
    strafeSide_ = world_.random().NextRange(0, 2) == 0 ? -1 : 1;
    strafeLeft_ = dodging_ ? world_.random().NextRange(kDodgeMinSeconds, kDodgeMaxSeconds)
                           : world_.random().NextRange(kStandMinSeconds, kStandMaxSeconds);
  }
  const engine::Vector2 to = Normalised(toEnemy);
  // In or out towards the duelling range.
  float radial = 0.0f;
  if (distance < kMinRange) {
    radial = -1.0f;
  } else if (distance > kDuelRange) {
    // Normalising makes this full speed when there is no dodge; during one it bends the sideways
    // course about 27 degrees inwards.
    radial = 0.5f;
  }
  const float side = dodging_ ? static_cast<float>(strafeSide_) : 0.0f;
  return Normalised({-to.y * side + radial * to.x, to.x * side + radial * to.y});
}

// The weapon button of `WeaponSelect` value `value`, pressed.
static void PressWeaponButton(GameManager& game, int value) {
  // The values run ahead of the button names, because 1 and 2 are both variants of weapon 0: value
  // 3 presses weapon 1. Value 0 and anything unlisted press plain weapon 0.
  switch (value) {
    case 1:
      game.OnClickWeapon0_0();
      break;
    case 2:
      game.OnClickWeapon0_1();
      break;
    case 3:
      game.OnClickWeapon1();
      break;
    case 4:
      game.OnClickWeapon2();
      break;
    case 5:
      game.OnClickWeapon3();
      break;
    case 6:
      game.OnClickWeapon4();
      break;
    default:
      game.OnClickWeapon0();
      break;
  }
}

void Autopilot::PickSpecialWeapon(GameManager& game) {
  if (world_.prefs().GetInt("SELECT_WEAPON", 0) != 0) return;
  // The strongest stocked weapon whose button the HUD shows.
  for (int k = GameManager::kWeaponButtons - 1; k >= 1; --k) {
    const auto& button = game.weaponIndicators[static_cast<std::size_t>(k)];
    // The loop index serves as the indicator's index, the stock's index and the value to press, so
    // the three must keep the same order.
    if (game.Bullet(k) <= 0 || !button || !button->gameObject().activeInHierarchy()) continue;
    PressWeaponButton(game, k);
    ++weaponsPicked_;
    world_.log().Info("autopilot: picks weapon " + std::to_string(k));
    return;
  }
}

void Autopilot::Poll(engine::InputState& input, float dt) {
  engine::World::Scope scope(world_);
  GameManager* game = GameManager::instance.get().get();
  Player* self = game != nullptr ? game->localPlayer.get() : nullptr;
  reportLeft_ -= dt;
  const bool report = reportLeft_ <= 0.0f;
  if (report) reportLeft_ = kReportSeconds;
  if (game == nullptr || self == nullptr || !self->gameObject().activeInHierarchy() || game->gameOver) {
    input.SetStick(kMoveChannel, {});
    input.SetStick(kFireChannel, {});
    // Forgetting the stuck check and the wound lets the next life start afresh, instead of
    // measuring movement from where the last one ended.
    checkPosition_.reset();
    hurt_ = false;
    if (report && game != nullptr) {
      world_.log().Info(game->gameOver    ? "autopilot: waits, the match is over"
                        : self == nullptr ? "autopilot: waits, no tank yet"
                                          : "autopilot: waits, the tank is down");
    }
    return;
  }

  PickSpecialWeapon(*game);

  Player* enemy = NearestEnemy(*self);
  if (enemy == nullptr) {
    input.SetStick(kMoveChannel, {});
    input.SetStick(kFireChannel, {});
    if (report) world_.log().Info("autopilot: waits, no enemy in play");
    return;
  }
  const engine::Vector3 here = self->transform().position();
  const engine::Vector2 toEnemy = Flat(enemy->transform().position() - here);
  const float distance = std::sqrt(toEnemy.x * toEnemy.x + toEnemy.y * toEnemy.y);

  // A new target, a first sample or a zero dt gives no usable speed, and the division below needs
  // dt above zero. lastTarget_ is only compared, never followed, so it may outlive its tank.
  if (enemy != lastTarget_ || !lastTargetPosition_ || dt <= 0.0f) {
    targetVelocity_ = {};
  } else {
    // Copies move in steps at the stream's rate, so the per-frame measure is smoothed over a few frames.
    const engine::Vector2 measured =
        Flat((enemy->transform().position() - *lastTargetPosition_) * (1.0f / dt));
    // Each frame closes a tenth of the gap: a steady 10 units per second reads 1 after one frame,
    // 1.9 after two and about 6.5 after ten.
    targetVelocity_ = {targetVelocity_.x + (measured.x - targetVelocity_.x) * 0.1f,
                       targetVelocity_.y + (measured.y - targetVelocity_.y) * 0.1f};
  }
  lastTarget_ = enemy;
  lastTargetPosition_ = enemy->transform().position();

  // Hurt: fall back, to a health pick-up when one lies in play, else away from the enemy for a while; then
  // fight on whatever the health, as a person who cannot shake off the chase would.
  const int health = PlayerExtensions::GetHealth(self->GetView());
  // A maximum of 0 counts as full health, which avoids the division and keeps the tank from
  // falling back.
  const float share =
      self->maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(self->maxHealth) : 1.0f;
  // Two thresholds keep the state from flickering. With a maximum of 10, health 3 sets hurt_, 4 to
  // 6 leave it as it was, and 7 clears it.
  if (!hurt_ && share < kHurt) {
    hurt_ = true;
    retreatLeft_ = kRetreatSeconds;
    world_.log().Info("autopilot: hurt, falls back");
  } else if (hurt_ && share >= kRecovered) {
    hurt_ = false;
  }
  const bool inSight = ClearLine(here, enemy->transform().position());
  const engine::GameObject* healthPickup = share < kRecovered ? NearestHealth(here) : nullptr;
  // A hurt tank goes for the pick-up at any distance; one merely below kRecovered goes only when
  // it is near.
  const bool fetchHealth =
      healthPickup != nullptr &&
      (hurt_ || (healthPickup->transform().position() - here).magnitude() < kHealthDetour);
  engine::Vector2 drive{};
  if (fetchHealth) {
    // Sight is passed as true, which switches off the sideways course round obstacles on the way
    // to a pick-up.
    drive = DriveTowards(here, healthPickup->transform().position(), true, dt);
  } else if (hurt_ && retreatLeft_ > 0.0f) {
    // Refilled only when the tank becomes hurt anew, so once it has run out a tank that stays hurt
    // fights on.
    retreatLeft_ -= dt;
    drive = Normalised({-toEnemy.x, -toEnemy.y});
  } else if (distance > kDuelRange * 1.3f || !inSight) {
    // The chase resumes beyond 5.85 units, not at 4.5, so small changes of distance do not end a
    // duel.
    drive = DriveTowards(here, enemy->transform().position(), inSight, dt);
  } else {
    drive = Duel(toEnemy, distance, dt);
  }
  if (!checkPosition_) {
    checkPosition_ = here;
    checkSeconds_ = 0.0f;
  }
  checkSeconds_ += dt;
  if (drive.x == 0.0f && drive.y == 0.0f) {
    // Standing still on purpose must not count as being stuck.
    checkPosition_.reset();
  } else if (checkSeconds_ >= kStuckSeconds) {
    // Less than half a unit covered in a second of driving means something holds the tank. Each
    // new detour tries the other side from last time.
    if ((here - *checkPosition_).magnitude() < kStuckDistance && detourLeft_ <= 0.0f) {
      detourLeft_ = kDetourSeconds;
      detourSide_ = -detourSide_;
    }
    checkPosition_ = here;
    checkSeconds_ = 0.0f;
  }
  if (detourLeft_ > 0.0f) {
    detourLeft_ -= dt;
    // Turning a zero vector gives zero, so a direction is put in before the quarter turn below.
    if (drive.x == 0.0f && drive.y == 0.0f) drive = Normalised(toEnemy);
    drive = {-drive.y * static_cast<float>(detourSide_), drive.x * static_cast<float>(detourSide_)};
  }
  float cameraYaw = 0.0f;
  if (TopDownCamera* camera = self->camTopDown.get()) cameraYaw = camera->transform().eulerAngles().y;
  input.SetStick(kMoveChannel, MoveStickFor(drive, cameraYaw));

  if (report) {
    char line[160];
    // The buffer cuts a long line short rather than overflowing. blockedBy_ is current here, since
    // it is printed only when this poll's ClearLine failed.
    std::snprintf(line, sizeof line, "autopilot: at (%.1f, %.1f) [%zu], health %d/%d, enemy %s %.1f away%s%s",
                  here.x, here.z, path_.size(), health, self->maxHealth, enemy->gameObject().name.c_str(),
                  distance, inSight ? "" : ", out of sight behind ",
                  inSight ? (distance <= kFireRange ? ", firing" : "") : blockedBy_.c_str());
    world_.log().Info(line);
  }

  // The fire stick is read in the world's frame: it aims straight at the enemy.
  if (distance <= kFireRange && inSight) {
    input.SetStick(kFireChannel, LeadAim(toEnemy, targetVelocity_, kShellSpeed));
    // Counts polls spent aiming, not shells fired.
    ++shotsAimed_;
  } else {
    input.SetStick(kFireChannel, {});
  }
}

}  // namespace brontel::app
