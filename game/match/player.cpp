#include "game/match/player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/match/bullet.h"
#include "game/match/player_bot.h"

namespace brontel {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Player::Player() {}

void Player::OnPlayerPropertiesUpdate(net::RoomPlayer, const net::Table&) {}
void Player::RpcDeath(std::int16_t) {}
void Player::RpcRespawn(std::int16_t) {}
void Player::OnSerializeView(net::NetworkStream&, const net::NetworkMessageInfo&) {}
void Player::OnCreated() {}
void Player::OnFirstFrame() {}
void Player::OnPhysicsStep() {}
void Player::OnDestroyed() {}
net::NetworkView* Player::GetView() const {
  return networkView();
}
void Player::initNetworkView() {}
void Player::initMainCamera2(engine::Animator*, int) {}
void Player::MakeCostume() {}
void Player::Move(engine::Vector2) {}
void Player::RotateTurret(engine::Vector2) {}
void Player::OnTurretRotation() {}
void Player::OnHealthChange(int) {}
engine::Routine<> Player::DetectEnemys() {
  co_return;
}
void Player::MoveEnd() {}
void Player::MoveAnimation() {}
int Player::ComputeMaxHealth() {
  return 0;
}
std::int16_t Player::YawOfDirection(engine::Vector2 direction) {
  // The look rotation towards (x, 0, y) turns +z (stick up) to 0 and +x to 90 degrees.
  double degrees =
      std::atan2(static_cast<double>(direction.x), static_cast<double>(direction.y)) * 180.0 / kPi;
  if (degrees < 0.0) degrees += 360.0;
  int whole = static_cast<int>(degrees);
  return static_cast<std::int16_t>(whole >= 360 ? whole - 360 : whole);
}
void Player::TakeDamage(Bullet*) {}
void Player::AddScore(std::int16_t) {}
void Player::AddScoreKill(std::int16_t) {}
void Player::AddScore(Player*) {}
void Player::AddScoreKill(Player*) {}
void Player::ShowPoint(int) {}
void Player::ResetPosition() {}
void Player::CmdRespawn() {}
void Player::RpcGameOver2(std::uint8_t) {}
void Player::ProcessGiveUp() {}
void Player::GiveUp() {}
void Player::Shoot(engine::Vector2) {}
void Player::ShootTouch(engine::Vector2) {}
void Player::Player_onClick() {}
void Player::ShootBegin() {}
void Player::ShootBot(engine::Vector2) {}
void Player::shoot(engine::Vector2, int) {}
void Player::shootLandMine(engine::Vector2, int) {}
void Player::shootGrenede(engine::Vector2, int) {}
void Player::ShootThrough(engine::Vector2, int) {}
void Player::Shoot2_(engine::GameObject*, int) {}
void Player::ShootTripple(const std::vector<engine::Ref<engine::GameObject>>&, int) {}
void Player::ShootNuclear(const std::vector<engine::Ref<engine::GameObject>>&, int) {}
void Player::shootBot(engine::Vector2, int) {}
void Player::CmdShoot(std::vector<std::int16_t>, std::int16_t) {}
void Player::CmdShootLandMine(std::vector<std::int16_t>, std::int16_t) {}
void Player::CmdShootGrenede(std::vector<std::int16_t>, std::int16_t) {}
void Player::CmdShootThrough(std::vector<std::int16_t>, std::int16_t) {}
void Player::CmdShoot2(std::vector<std::int16_t>, std::int16_t, engine::Vector3) {}
void Player::CmdTrippleShoot(std::vector<std::int16_t>, std::int16_t, std::vector<engine::Vector3>) {}
void Player::CmdNuclearShoot(std::vector<std::int16_t>, std::int16_t) {}
void Player::CmdShootBot(std::vector<std::int16_t>, std::int16_t) {}
void Player::RpcOnShot() {}
std::vector<std::int16_t> Player::EncodeShotPosition(const engine::Vector3& muzzle) {
  // Held at the 16-bit range rather than wrapped: a point off the map stays off it on the other side.
  auto tenths = [](float v) {
    double t = std::trunc(static_cast<double>(v) * 10.0);
    if (!(t == t)) t = 0.0;
    t = std::clamp(t, static_cast<double>(INT16_MIN), static_cast<double>(INT16_MAX));
    return static_cast<std::int16_t>(t);
  };
  return {tenths(muzzle.x), tenths(muzzle.z)};
}
bool Player::IsBot() const {
  return GetComponent<PlayerBot>() != nullptr;
}
int Player::Team() const {
  return 0;
}
void Player::StartUpJoysticks() {}
void Player::ApplyTeamColors() {}
void Player::ApplyFlag() {}
void Player::SetUpOwnHealth() {}
void Player::ControlStep() {}
bool Player::BeginShot(int, bool) {
  return false;
}
bool Player::PrepareShot(int, const std::vector<std::int16_t>&, std::int16_t, engine::Vector3,
                         engine::Vector3&) {
  return false;
}
void Player::LaunchBullet(engine::GameObject*, float) {}
void Player::UseStock(int) {}
void Player::FinishShot() {}
void Player::ShowExplosion() {}

}  // namespace brontel
