#include "app/client/autopilot.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/match/top_down_camera.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"

namespace brontel::app {

namespace {

constexpr float kDegrees = 57.29577951308232f;

int TeamOf(const Player& player) {
  if (const auto* bot = dynamic_cast<const PlayerBot*>(&player)) return bot->teamIndex;
  return PlayerExtensions::GetTeam(player.GetView());
}

engine::Vector2 Flat(const engine::Vector3& v) {
  return {v.x, v.z};
}

engine::Vector2 Normalised(engine::Vector2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length < 1e-5f) return {};
  return {v.x / length, v.y / length};
}

}  // namespace

engine::Vector2 Autopilot::MoveStickFor(engine::Vector2 worldDir, float cameraYaw) {
  worldDir = Normalised(worldDir);
  if (worldDir.x == 0.0f && worldDir.y == 0.0f) return {};
  // The tank faces the stick's yaw plus the camera's yaw.
  const float yaw = std::atan2(worldDir.x, worldDir.y) - cameraYaw / kDegrees;
  return {std::sin(yaw), std::cos(yaw)};
}

Player* Autopilot::NearestEnemy(Player& self) const {
  const int team = TeamOf(self);
  const engine::Vector3 here = self.transform().position();
  Player* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Player* other : engine::Object::FindObjectsOfType<Player>()) {
    if (other == &self || !other->gameObject().activeInHierarchy() || TeamOf(*other) == team) continue;
    const float d = (other->transform().position() - here).sqrMagnitude();
    if (d < best) {
      best = d;
      nearest = other;
    }
  }
  return nearest;
}

void Autopilot::PickSpecialWeapon(GameManager& game) {
  if (world_.prefs().GetInt("SELECT_WEAPON", 0) != 0) return;
  // The strongest stocked weapon whose button the HUD shows.
  using Handler = void (GameManager::*)();
  static constexpr Handler kButtons[GameManager::kWeaponButtons] = {
      &GameManager::OnClickWeapon0, &GameManager::OnClickWeapon0_0, &GameManager::OnClickWeapon0_1,
      &GameManager::OnClickWeapon1, &GameManager::OnClickWeapon2,   &GameManager::OnClickWeapon3,
      &GameManager::OnClickWeapon4};
  for (int k = GameManager::kWeaponButtons - 1; k >= 1; --k) {
    const auto& button = game.weaponIndicators[static_cast<std::size_t>(k)];
    if (game.Bullet(k) <= 0 || !button || !button->gameObject().activeInHierarchy()) continue;
    (game.*kButtons[k])();
    ++weaponsPicked_;
    world_.log().Info("autopilot: picks weapon " + std::to_string(k));
    return;
  }
}

void Autopilot::Poll(engine::InputState& input, float dt) {
  engine::World::Scope scope(world_);
  GameManager* game = GameManager::instance.get().get();
  Player* self = game != nullptr ? game->localPlayer.get() : nullptr;
  if (game == nullptr || self == nullptr || !self->gameObject().activeInHierarchy() || game->gameOver) {
    input.SetStick(kMoveChannel, {});
    input.SetStick(kFireChannel, {});
    checkPosition_.reset();
    return;
  }

  PickSpecialWeapon(*game);

  Player* enemy = NearestEnemy(*self);
  if (enemy == nullptr) {
    input.SetStick(kMoveChannel, {});
    input.SetStick(kFireChannel, {});
    return;
  }
  const engine::Vector3 here = self->transform().position();
  const engine::Vector2 toEnemy = Flat(enemy->transform().position() - here);
  const float distance = std::sqrt(toEnemy.x * toEnemy.x + toEnemy.y * toEnemy.y);

  // Drive at the enemy; close in, circle it so its shells miss; round an obstacle that holds the tank up.
  engine::Vector2 drive = Normalised(toEnemy);
  if (distance < kCloseRange)
    drive = {-drive.y * static_cast<float>(detourSide_), drive.x * static_cast<float>(detourSide_)};
  if (!checkPosition_) {
    checkPosition_ = here;
    checkSeconds_ = 0.0f;
  }
  checkSeconds_ += dt;
  if (checkSeconds_ >= kStuckSeconds) {
    if ((here - *checkPosition_).magnitude() < kStuckDistance && detourLeft_ <= 0.0f) {
      detourLeft_ = kDetourSeconds;
      detourSide_ = -detourSide_;
    }
    checkPosition_ = here;
    checkSeconds_ = 0.0f;
  }
  if (detourLeft_ > 0.0f) {
    detourLeft_ -= dt;
    drive = {-drive.y * static_cast<float>(detourSide_), drive.x * static_cast<float>(detourSide_)};
  }
  float cameraYaw = 0.0f;
  if (TopDownCamera* camera = self->camTopDown.get()) cameraYaw = camera->transform().eulerAngles().y;
  input.SetStick(kMoveChannel, MoveStickFor(drive, cameraYaw));

  // The fire stick is read in the world's frame: it aims straight at the enemy.
  if (distance <= kFireRange) {
    input.SetStick(kFireChannel, Normalised(toEnemy));
    ++shotsAimed_;
  } else {
    input.SetStick(kFireChannel, {});
  }
}

}  // namespace brontel::app
