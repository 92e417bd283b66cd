/*
 * Turns a fire command into a pooled shell. Shoot picks the kind from the GameManager flags, a
 * sender checks the shared cooldown and sends the muzzle position and turret yaw by RPC, and the
 * matching Cmd handler spawns the shell wherever the call arrives. Handlers pass through
 * PrepareShot, which checks the message and the owner's stock, and then LaunchBullet, which stamps
 * owner and team. Stock is spent after a shell exists, and just on the device that owns the tank.
 */
#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/platform/log.h"
#include "game/match/bullet.h"
#include "game/match/player.h"
#include "game/match/player_support.h"
#include "game/match/pool_manager.h"
#include "game/network/match_types.h"
#include "game/network/player_extensions.h"

namespace brontel {

using namespace match_detail;

namespace {
constexpr float kShellSpeed = 15.0f;
constexpr float kThroughSpeed = 35.0f;
constexpr float kBotShellSpeed = 10.0f;
constexpr int kBotShellDamage = 10;
constexpr float kTowardSentPoint = 0.6f;
constexpr float kTrippleSpread = 3.0f;
constexpr std::size_t kTrippleMax = 3;
// A marker, not a speed. LaunchBullet compares it exactly, so pass this constant itself to leave a
// shell's motion to its own components.
constexpr float kNoLaunch = -1.0f;

constexpr int Code(WeaponSelect w) {
  return static_cast<int>(w);
}

// The handler is named by a string, so the compiler cannot check the pairing. Name, argument order
// and argument types have to be kept in step with the Cmd methods by hand.
template <class... A>
void SendShot(Player& tank, const std::string& name, A&&... args) {
  if (net::NetworkView* view = tank.GetView())
    view->RPC(name, net::RpcTarget::AllViaServer, std::forward<A>(args)...);
}
}  // namespace

// --- Choosing the kind ---

void Player::Shoot(engine::Vector2 direction) {
  if (animator) {
    animator->speed = 2.0f;
    animator->SetTrigger("Fire");
  }
  // Tanks destroyed since the last scan no longer count as in range.
  inRange0.erase(std::remove_if(inRange0.begin(), inRange0.end(), [](const auto& r) { return !r; }),
                 inRange0.end());
  GameManager* gm = Manager();
  const bool targets = !inRange0.empty();
  bool special = true;
  // The order of the tests is the priority when several flags are set. The two guided kinds also
  // need a tank in range: with bGuided alone and an empty inRange0, control falls through to the
  // normal shell.
  if (gm != nullptr && targets && gm->bGuided) {
    // The list keeps the scan's order, so this is the last tank listed, not a search for the
    // nearest. The clean-up above makes sure the reference is not empty.
    Shoot2_(inRange0.back().get(), 0);
  } else if (gm != nullptr && targets && gm->bTrippleGuided) {
    ShootTripple(inRange0, 0);
  } else if (gm != nullptr && gm->bNuclear) {
    ShootNuclear(inRange0, 0);
  } else if (gm != nullptr && gm->bThrough) {
    ShootThrough(direction, 0);
  } else if (gm != nullptr && gm->bGrenade) {
    shootGrenede(direction, 0);
  } else if (gm != nullptr && gm->bLandMine) {
    shootLandMine(direction, 0);
  } else {
    shoot(direction, 0);
    special = false;
  }
  if (special) enemy = nullptr;
}

void Player::ShootTouch(engine::Vector2 direction) {
  Shoot(direction);
}

void Player::Player_onClick() {
  // A zero direction is enough, since the senders fire along turretRotation.
  ShootTouch({0.0f, 0.0f});
}

void Player::ShootBegin() {
  // Holds fire for 0.05 seconds, because BeginShot wants the clock to be past nextFire.
  nextFire = engine::Time::time() + 0.05f;
}

void Player::ShootBot(engine::Vector2 direction) {
  if (animator) {
    animator->speed = 2.0f;
    animator->SetTrigger("Fire");
  }
  // Type 1 keeps BeginShot from playing the shot clip, which it does for type 0 alone.
  shootBot(direction, 1);
}

// --- Senders ---

bool Player::BeginShot(int type, bool nuclear) {
  // One cooldown serves all the kinds, so changing weapon does not allow an earlier shot. With a
  // fireRate of 0.5, a shot at 10.0 blocks the next until the clock is past 10.5. A true result
  // has already used up the slot, so callers do their own checks first.
  const float now = engine::Time::time();
  if (!(now > nextFire)) return false;
  nextFire = now + fireRate;
  net::NetworkView* view = GetView();
  const bool mine = view == nullptr || view->isMine();
  if (shotClip && type == 0 && mine && Sfx() >= 1) {
    if (auto* source = GetComponent<engine::AudioSource>())
      source->PlayOneShot(nuclear ? shotNuclearClip : shotClip);
  }
  return true;
}

const std::vector<std::int16_t>& Player::MuzzlePosition() {
  // The buffer is a member reused for each shot. The returned reference shows the new values after
  // the next call, so use it at once.
  EncodeShotPosition(shotPos ? shotPos->position() : transform().position(), muzzle_);
  return muzzle_;
}

void Player::shoot(engine::Vector2 direction, int type) {
  (void)direction;
  if (BeginShot(type, false)) SendShot(*this, "CmdShoot", MuzzlePosition(), turretRotation);
}

void Player::shootLandMine(engine::Vector2 direction, int type) {
  (void)direction;
  if (BeginShot(type, false)) SendShot(*this, "CmdShootLandMine", MuzzlePosition(), turretRotation);
}

void Player::shootGrenede(engine::Vector2 direction, int type) {
  (void)direction;
  if (BeginShot(type, false)) SendShot(*this, "CmdShootGrenede", MuzzlePosition(), turretRotation);
}

void Player::ShootThrough(engine::Vector2 direction, int type) {
  (void)direction;
  if (BeginShot(type, false)) SendShot(*this, "CmdShootThrough", MuzzlePosition(), turretRotation);
}

void Player::Shoot2_(engine::GameObject* target, int type) {
  if (target == nullptr) return;
  if (BeginShot(type, false)) {
    // Sends the place where the target stands at this moment, not the target itself, so the
    // handler needs no reference to that tank.
    SendShot(*this, "CmdShoot2", MuzzlePosition(), turretRotation, target->transform().position());
  }
}

void Player::ShootTripple(const std::vector<engine::Ref<engine::GameObject>>& targets, int type) {
  std::vector<engine::Vector3> points;
  for (const auto& t : targets) {
    if (t) points.push_back(t->transform().position());
  }
  // Tested before BeginShot, so a list without a living target does not cost the cooldown.
  if (points.empty()) return;
  if (BeginShot(type, false)) SendShot(*this, "CmdTrippleShoot", MuzzlePosition(), turretRotation, points);
}

void Player::ShootNuclear(const std::vector<engine::Ref<engine::GameObject>>& targets, int type) {
  (void)targets;
  if (BeginShot(type, true)) SendShot(*this, "CmdNuclearShoot", MuzzlePosition(), turretRotation);
}

void Player::shootBot(engine::Vector2 direction, int type) {
  (void)direction;
  if (BeginShot(type, false)) SendShot(*this, "CmdShootBot", MuzzlePosition(), turretRotation);
}

// --- Handlers ---

bool Player::PrepareShot(int code, const std::vector<std::int16_t>& position, std::int16_t angle,
                         engine::Vector3 offset, engine::Vector3& point) {
  // The message holds x and z in tenths of a unit. Both entries are read below, so a shorter list
  // would be read past its end.
  if (position.size() != 2) {
    engine::Debug::LogWarning("shot call with a malformed position ignored");
    return false;
  }
  net::NetworkView* view = GetView();
  const bool mine = view == nullptr || view->isMine();
  // Codes 1 to 6 use stock slots 0 to 5, while code 0, the normal shell, needs no stock. Profile()
  // gives the same profile whichever tank asks, so it is consulted just for a tank this device
  // owns and not for bots.
  if (code >= 1 && code <= 6 && !IsBot() && mine) {
    UserData* profile = Profile();
    if (profile == nullptr || profile->WeaponStock(code - 1) == 0) return false;
  }
  const engine::Vector3 a = (shotPos ? shotPos->position() : transform().position()) + offset;
  const engine::Vector3 b{static_cast<float>(position[0]) / 10.0f, a.y,
                          static_cast<float>(position[1]) / 10.0f};
  // Blends the local muzzle with the sent one, 60 percent towards the sent point: local x 10 and a
  // sent 120, meaning 12, give 11.2. The height stays local because none is sent. The offset is in
  // a but not in b, so a sideways 3 ends up as 1.2.
  point = a + (b - a) * kTowardSentPoint;
  // Shows the firing angle on the turret where the call arrives, without touching turretRotation.
  if (turret) turret->SetRotation(ShotRotation(angle));
  return true;
}

engine::Quaternion Player::ShotRotation(std::int16_t angle) {
  return engine::Quaternion::Euler(0.0f, static_cast<float>(angle), 0.0f);
}

// The weapon code is the index into bullets. A code out of range or an empty slot gives null, and
// the handlers then drop the shot.
engine::GameObject* Player::BulletTemplate(int code) const {
  return code >= 0 && static_cast<std::size_t>(code) < bullets.size()
             ? bullets[static_cast<std::size_t>(code)].get()
             : nullptr;
}

void Player::LaunchBullet(engine::GameObject* instance, float speed) {
  Bullet* shell = instance->GetComponent<Bullet>();
  if (shell == nullptr) return;
  // Owner and team are set before the speed test, so shells that steer themselves are stamped as
  // well.
  shell->owner = &gameObject();
  shell->team = Team();
  if (speed == kNoLaunch) return;
  shell->speed = speed;
  // The pool's "OnSpawn" ran before the speed was set, so the launch velocity is given again here.
  if (shell->myRigidbody) shell->myRigidbody->velocity = instance->transform().forward() * speed;
}

void Player::UseStock(int code) {
  net::NetworkView* view = GetView();
  // The handler also runs for tanks owned elsewhere, and without this test their shots would be
  // charged here. A tank with no view counts as this device's own.
  if (IsBot() || (view != nullptr && !view->isMine())) return;
  PlayerExtensions::DecreaseAmmo2(view, code, 1);
  if (GameManager* gm = Manager()) gm->SetBulletDesc(code);
}

void Player::FinishShot() {
  net::NetworkView* view = GetView();
  // RpcOnShot is called here as a plain method, so the effects appear on this device alone.
  if ((shotFX || shotClip) && (IsOffline() || view == nullptr || view->isMine())) RpcOnShot();
}

// Shared path of the kinds that fly without a target. Stock and effects come after the spawn, so a
// shot refused by PrepareShot, a missing template or a pool at its limit costs nothing.
void Player::FireStraight(int code, const std::vector<std::int16_t>& position, std::int16_t angle,
                          float speed) {
  engine::GameObject* prefab = BulletTemplate(code);
  engine::Vector3 point;
  if (!PrepareShot(code, position, angle, {}, point) || prefab == nullptr) return;
  engine::GameObject* instance = PoolManager::Spawn(prefab, point, ShotRotation(angle));
  if (instance == nullptr) return;
  LaunchBullet(instance, speed);
  if (code >= 1) UseStock(code);
  FinishShot();
}

void Player::CmdShoot(const std::vector<std::int16_t>& position, std::int16_t angle) {
  engine::GameObject* prefab = BulletTemplate(Code(WeaponSelect::Normal));
  engine::Vector3 point;
  if (!PrepareShot(0, position, angle, {}, point) || prefab == nullptr) return;
  engine::GameObject* instance = PoolManager::Spawn(prefab, point, ShotRotation(angle));
  if (instance == nullptr) return;
  LaunchBullet(instance, kShellSpeed);
  // The pool itself resets no fields on a copy it hands out again, so the homing flag is cleared
  // by hand.
  if (Bullet* shell = instance->GetComponent<Bullet>()) shell->bTargetBullet = false;
  FinishShot();
}

void Player::CmdShootLandMine(const std::vector<std::int16_t>& position, std::int16_t angle) {
  FireStraight(Code(WeaponSelect::LandMine), position, angle, kShellSpeed);
}

void Player::CmdShootGrenede(const std::vector<std::int16_t>& position, std::int16_t angle) {
  FireStraight(Code(WeaponSelect::Grenade), position, angle, kShellSpeed);
}

void Player::CmdShootThrough(const std::vector<std::int16_t>& position, std::int16_t angle) {
  FireStraight(Code(WeaponSelect::Through), position, angle, kThroughSpeed);
}

void Player::CmdShoot2(const std::vector<std::int16_t>& position, std::int16_t angle,
                       engine::Vector3 target) {
  const int code = Code(WeaponSelect::Guided);
  engine::GameObject* prefab = BulletTemplate(code);
  engine::Vector3 point;
  if (!PrepareShot(code, position, angle, {}, point) || prefab == nullptr) return;
  engine::GameObject* instance = PoolManager::Spawn3(prefab, point, ShotRotation(angle), target);
  if (instance == nullptr) return;
  // Spawn3 has already set the target and sent "AutoFire", so the launch must not overwrite the
  // motion with a straight velocity.
  LaunchBullet(instance, kNoLaunch);
  bullet = instance;
  UseStock(code);
  FinishShot();
}

void Player::CmdTrippleShoot(const std::vector<std::int16_t>& position, std::int16_t angle,
                             const std::vector<engine::Vector3>& target) {
  const int code = Code(WeaponSelect::TrippleGuided);
  engine::GameObject* prefab = BulletTemplate(code);
  if (prefab == nullptr) return;
  const engine::Vector3 offsets[kTrippleMax] = {
      {}, {kTrippleSpread, 0.0f, 0.0f}, {-kTrippleSpread, 0.0f, 0.0f}};
  bool made = false;
  // One shell per target, at most three: two targets give shells at offsets 0 and +3, and a fourth
  // target is ignored. PrepareShot runs again for each because the offset changes the spawn point.
  for (std::size_t j = 0; j < kTrippleMax && j < target.size(); ++j) {
    engine::Vector3 point;
    if (!PrepareShot(code, position, angle, offsets[j], point)) return;
    engine::GameObject* instance = PoolManager::Spawn3(prefab, point, ShotRotation(angle), target[j]);
    // Leaves the loop without giving up the salvo: shells already made still use stock and show
    // their effects.
    if (instance == nullptr) break;
    LaunchBullet(instance, kNoLaunch);
    if (Bullet* shell = instance->GetComponent<Bullet>()) shell->targetTrPos = target[j];
    bullet = instance;
    made = true;
  }
  if (!made) return;
  // Charged once for the salvo, whether one shell or three came out.
  UseStock(code);
  FinishShot();
}

void Player::CmdNuclearShoot(const std::vector<std::int16_t>& position, std::int16_t angle) {
  const int code = Code(WeaponSelect::Nuclear);
  engine::Debug::Log("CmdNuclearShoot:" + std::to_string(code));
  // Goes through the plain Spawn, so the shell gets "OnSpawn" and no target, and LaunchBullet adds
  // no velocity.
  FireStraight(code, position, angle, kNoLaunch);
}

void Player::CmdShootBot(const std::vector<std::int16_t>& position, std::int16_t angle) {
  engine::GameObject* prefab = BulletTemplate(Code(WeaponSelect::Normal));
  engine::Vector3 point;
  // Code 0 skips the stock check, and this handler never calls UseStock, so bot shells are free.
  if (!PrepareShot(0, position, angle, {}, point) || prefab == nullptr) return;
  engine::GameObject* instance = PoolManager::Spawn(prefab, point, ShotRotation(angle));
  if (instance == nullptr) return;
  Bullet* shell = instance->GetComponent<Bullet>();
  if (shell != nullptr) {
    // Read before LaunchBullet, which overwrites it with the tank's team.
    const std::int32_t keptTeam = shell->team;
    LaunchBullet(instance, kBotShellSpeed);
    shell->team = keptTeam;  // a bot shell carries no team of its own
    shell->damage = kBotShellDamage;
  }
  FinishShot();
}

void Player::RpcOnShot() {
  const engine::Vector3 muzzle = shotPos ? shotPos->position() : transform().position();
  // Effects keep their prefab's own rotation and do not turn with the turret.
  if (shotFX) PoolManager::Spawn(shotFX.get(), muzzle, shotFX->transform().rotation());
  GameManager* gm = Manager();
  if (gm != nullptr && gm->bNuclear && neuclearFx) {
    PoolManager::Spawn(neuclearFx.get(), muzzle, neuclearFx->transform().rotation());
  }
}

}  // namespace brontel
