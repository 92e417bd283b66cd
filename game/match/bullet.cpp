/*
 * Takes a shell through one pooled life: OnSpawn launches it and schedules the timed return,
 * OnUpdate steers it if it homes, OnTriggerEnter gathers the victims and calls TakeDamage on them,
 * and OnDespawn shows the explosion and resets the body for reuse. The pooled messages reach their
 * handlers by the names registered in the constructor. Who may be hit depends on `owner` and the
 * teams read through both tanks' views, not on the shell's own `team` field.
 */
#include "game/match/bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reused_buffers.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "game/match/audio_manager.h"
#include "game/match/player.h"
#include "game/match/player_support.h"
#include "game/match/pool_manager.h"
#include "game/network/player_extensions.h"

namespace brontel {

using namespace match_detail;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr int kPlayerLayerMask = 1 << engine::LayerMask::kPlayer;

// Gives nullptr for an empty list or an unset entry, which the callers treat as no effect.
engine::GameObject* PickEffect(const std::vector<engine::Ref<engine::GameObject>>& effects) {
  if (effects.empty()) return nullptr;
  const int pick = engine::Random::Range(0, static_cast<int>(effects.size()));
  return effects[static_cast<std::size_t>(pick)].get();
}
}  // namespace

Bullet::Bullet() {
  Handle("OnSpawn", &Bullet::OnSpawn);
  Handle("AutoFire", &Bullet::AutoFire);
  Handle("OnDespawn", &Bullet::OnDespawn);
}

void Bullet::OnCreated() {
  myRigidbody = GetComponent<engine::Rigidbody>();
  sphereCol = GetComponent<engine::SphereCollider>();
  // Remembers the configured count, because OnDespawn restores `bounce` from it.
  maxBounce = bounce;
}

void Bullet::OnFirstFrame() {
  // A newly made copy launches once more; its pool's timed return may find it already back, which is
  // harmless.
  if (myRigidbody) myRigidbody->velocity = transform().forward() * speed;
  PoolManager::Despawn(&gameObject(), despawnDelay);
}

void Bullet::OnSpawn() {
  if (myRigidbody) myRigidbody->velocity = transform().forward() * speed;
  PoolManager::Despawn(&gameObject(), despawnDelay);
}

// Schedules the return but leaves the velocity alone, unlike OnSpawn.
void Bullet::AutoFire() {
  PoolManager::Despawn(&gameObject(), despawnDelay);
}

void Bullet::OnUpdate() {
  if (!bTargetBullet) return;
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 toTarget = targetTrPos - transform().position();
  // A shell exactly on its target has no direction to look in and keeps its heading.
  if (toTarget.sqrMagnitude() > 0.0f) {
    // Each frame turns by a share of the remaining angle: 0.02 s times 10 gives 0.2. The cap at 1
    // stops a long frame from turning past the target.
    const engine::Quaternion look = engine::Quaternion::LookRotation(toTarget, engine::Vector3::up());
    transform().SetRotation(
        engine::Quaternion::Slerp(transform().rotation(), look, std::min(dt * kHomingTurnRate, 1.0f)));
  }
  // The arc is solved afresh from the current position each frame. The forward step below comes on
  // top of it, 0.3 units for a 0.02 s frame.
  if (myRigidbody) myRigidbody->velocity = BallisticVelocity(targetTrPos, kHomingAngle);
  transform().SetPosition(transform().position() + transform().forward() * (dt * kHomingSpeed));
}

Player* Bullet::OwnerTank() const {
  return owner ? owner->GetComponent<Player>() : nullptr;
}

bool Bullet::IsFriendlyFire(const Player* origin, const Player* target) const {
  // Tested before the friendlyFire flag, so a shell ignores its own tank even when team-mates can
  // be hit.
  if (target == nullptr || &target->gameObject() == owner.get()) return true;
  GameManager* gm = Manager();
  if (gm != nullptr && gm->friendlyFire) return false;
  // A shell whose firing tank is gone has team -1 and so hits every tank.
  const net::NetworkView* originView = origin != nullptr ? origin->GetView() : nullptr;
  return PlayerExtensions::GetTeam(originView) == PlayerExtensions::GetTeam(target->GetView());
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
  if (IsGameOver()) return;
  Player* target = other.gameObject().GetComponent<Player>();
  Player* origin = OwnerTank();
  // Scratch lists that keep their capacity; a hit that sets off another hit takes lists of its own.
  thread_local engine::ReusedBuffers<std::vector<Player*>> victimLists;
  thread_local engine::ReusedBuffers<std::vector<engine::Collider*>> hitLists;
  auto victimsLease = victimLists.Take();
  std::vector<Player*>& victims = *victimsLease;
  victims.clear();
  const engine::Vector3 here = transform().position();
  if (target != nullptr) {
    // Leaves the whole contact, so touching a team-mate causes no effect, no area damage and no
    // return to the pool.
    if (IsFriendlyFire(origin, target)) return;
    if (engine::GameObject* fx = PickEffect(hitFXs))
      PoolManager::Spawn(fx, here, engine::Quaternion::identity());
    if (Sfx() >= 1 && hitClip) AudioManager::Play3D(hitClip, here, 0.0f);
    GameManager* gm = Manager();
    // With bThrough set the shell flies on after a hit and can strike more tanks until its timed
    // return.
    if (gm == nullptr || !gm->bThrough) PoolManager::Despawn(&gameObject(), 0.0f);
    victims.push_back(target);
  }
  // Also runs when the contact was no tank, so hitting scenery can still hurt tanks in range. A
  // direct target uses up one place: with maxTargets 3, at most two more are added.
  if (maxTargets > 1) {
    auto hits = hitLists.Take();
    engine::Physics::OverlapSphere(here, explosionRange, kPlayerLayerMask, *hits);
    for (engine::Collider* c : *hits) {
      if (static_cast<int>(victims.size()) >= maxTargets) break;
      Player* tank = c->gameObject().GetComponent<Player>();
      // A tank can turn up again through a second collider or as the direct target; the search
      // keeps it from being damaged twice.
      if (tank == nullptr || std::find(victims.begin(), victims.end(), tank) != victims.end()) continue;
      if (IsFriendlyFire(origin, tank)) continue;
      victims.push_back(tank);
    }
  }
  // Damage waits until the list is complete, so its side effects cannot alter the selection.
  for (Player* victim : victims) victim->TakeDamage(this);
}

void Bullet::OnDespawn() {
  if (IsGameOver()) return;
  if (engine::GameObject* fx = PickEffect(explosionFXs)) {
    PoolManager::Spawn(fx, transform().position(), transform().rotation());
  }
  net::NetworkView* view = networkView();
  // The sound needs a network view owned by this peer; the effect above has no such condition.
  if (view != nullptr && view->isMine() && Sfx() >= 1 && explosionClip) {
    AudioManager::Play3D(explosionClip, transform().position(), 0.0f);
  }
  if (myRigidbody) {
    myRigidbody->velocity = engine::Vector3::zero();
    myRigidbody->angularVelocity = engine::Vector3::zero();
  }
  bounce = maxBounce;
}

engine::Vector3 Bullet::BallisticVelocity(const engine::Vector3& destination, float angle) const {
  const engine::Vector3 p = transform().position();
  engine::Vector3 d{destination.x - p.x, 0.0f, destination.z - p.z};
  float r = d.magnitude();
  const float h = destination.y - p.y;
  const float a = angle * kDegToRad;
  d.y = r * std::tan(a);
  // Height is folded into the range: at 45 degrees a target 10 away and 2 higher counts as 12,
  // which with gravity 9.81 gives a speed of about 10.85.
  r += h / std::tan(a);
  const float g = engine::Physics::gravity().magnitude();
  const float v = std::sqrt(r * g / std::sin(2.0f * a));
  const engine::Vector3 result = d.normalized() * v;
  // A target far below makes the range negative and the root NaN: 10 away and 12 lower at 45
  // degrees gives -2.
  if (std::isnan(result.x) || std::isnan(result.y) || std::isnan(result.z)) return engine::Vector3::zero();
  return result;
}

// Treats `direction` as an offset from the shell, so its length matters too.
engine::Vector3 Bullet::BallisticVelocity2(const engine::Vector3& direction, float angle) const {
  return BallisticVelocity(transform().position() + direction, angle);
}

}  // namespace brontel
