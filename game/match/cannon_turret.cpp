/*
 * Splits the turret's work over two per-frame steps. The update turns a pending request into a
 * shot, plays the recoil and counts how long the target has stood still; the late update looks for
 * a target if an AI turret has none, raises the next request and aims. The steps share EnemyFire,
 * nextFire and TargetForTurnTimer, so a shot the AI asks for in the late step leaves in a later
 * update at the earliest. TargetForTurn pointing at the turret's own transform stands for "nothing
 * found yet". Once Damage sets m_dead, both steps return at once.
 */
#include "game/match/cannon_turret.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/platform/log.h"

namespace brontel {

namespace {

// `current` turned towards `toward` by at most maxRadians, keeping its length.
engine::Vector3 RotateTowards(const engine::Vector3& current, const engine::Vector3& toward,
                              float maxRadians) {
  const float length = current.magnitude();
  const engine::Vector3 from = current.normalized();
  const engine::Vector3 to = toward.normalized();
  // A vector without length has no direction to turn from or to, so the input goes back unchanged.
  if (length < 1e-6f || to == engine::Vector3::zero()) return current;
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; hence
  // the clamp.
  const float angle = std::acos(engine::Mathf::Clamp(engine::Vector3::Dot(from, to), -1.0f, 1.0f));
  // Within the limit the result lands exactly on the wanted direction. With a limit of 1 radian
  // (about 57.3 degrees), 40 degrees apart ends here, while 90 degrees apart goes on and turns by
  // 57.3.
  if (angle <= maxRadians) return to * length;
  engine::Vector3 axis = engine::Vector3::Cross(from, to);
  // Opposite vectors have a zero cross product, which cannot serve as an axis. Up replaces it
  // unless `from` is itself nearly vertical, as that product would vanish too.
  if (axis.sqrMagnitude() < 1e-12f) {
    // Opposite directions: any perpendicular axis will do.
    axis = engine::Vector3::Cross(
        from, std::fabs(from.y) < 0.9f ? engine::Vector3::up() : engine::Vector3::right());
  }
  const engine::Quaternion turn =
      engine::Quaternion::AngleAxis(maxRadians * engine::Mathf::Rad2Deg, axis.normalized());
  return (turn * from) * length;
}

}  // namespace

void CannonTurret::OnCreated() {
  animator = GetComponentInChildren<engine::Animator>(true);
  // The recoil is measured from this rest position, so it must be read before the barrel first
  // moves.
  if (Barrel) pos_barrel = Barrel->localPosition();
}

void CannonTurret::OnFirstFrame() {
  TargetForTurn = &transform();
  FindTarget();
}

// Leaves TargetForTurn untouched when the search fails, so callers set the fallback first. An AI
// turret tagged "Enemy" looks for "Player"; with another tag it looks for "Enemy".
void CannonTurret::FindTarget() {
  engine::GameObject* found = nullptr;
  if (AI) {
    found = engine::GameObject::FindWithTag(CompareTag("Enemy") ? "Player" : "Enemy");
  } else {
    found = engine::GameObject::Find("TargetMouse");
  }
  if (found != nullptr) TargetForTurn = &found->transform();
}

void CannonTurret::OnUpdate() {
  if (m_dead) return;
  if (!AI && engine::Input::GetButtonDown("Fire1")) EnemyFire = true;

  // A request made during the cool-down is not lost: EnemyFire stays set until nextFire has run
  // out.
  if (EnemyFire && nextFire <= 0.0f) {
    EnemyFire = false;
    // FireRate is an amount of cool-down, not seconds: 0.5 lowered by 0.01 per frame leaves about
    // 50 frames between shots.
    nextFire = FireRate;
    Fire();
    if (m_smokeBarrel) m_smokeBarrel->Play();
    if (m_AudioSource && soundFire) m_AudioSource->PlayOneShot(soundFire);
  }

  if (nextFire > 0.0f) {
    nextFire -= kRecoilStep;
    if (Barrel) {
      engine::Vector3 p = Barrel->localPosition();
      // The lift shrinks with the cool-down. In the frame of a shot with FireRate 0.5, nextFire is
      // already 0.49 here, so the barrel sits 0.245 above rest.
      p.y = pos_barrel.y + nextFire * kRecoilHeight;
      Barrel->SetLocalPosition(p);
    }
  }

  if (animDo != "Idle") {
    animDo = "Idle";
    if (animator) animator->SetBool("Idle", true);
  }

  if (TargetForTurn) {
    const engine::Vector3 now = TargetForTurn->position();
    // Compares with the previous frame's position, so a target creeping by 0.1 or less per frame
    // counts as still, however far it gets in total.
    if (engine::Vector3::Distance(now, TargetForTurnOld) <= kStillDistance) {
      TargetForTurnTimer += 1.0f;
    } else {
      TargetForTurnTimer = 0.0f;
    }
    TargetForTurnOld = now;
  }
}

void CannonTurret::OnLateUpdate() {
  if (m_dead) return;
  if (AI && (!TargetForTurn || TargetForTurn.get() == &transform())) {
    // Until an opponent exists (tanks join after the map has loaded) the turret keeps looking and never
    // fires at its own base.
    TargetForTurn = &transform();
    FindTarget();
    if (TargetForTurn.get() == &transform()) return;
  }
  if (!TargetForTurn) return;
  if (AI) {
    if (TargetForTurn->CompareTag("destroyed")) return;
    // Both sides are squared: an EnemyRangeFire of 50 means a reach of about 7.07 units.
    if (Turret && (Turret->position() - TargetForTurn->position()).sqrMagnitude() < EnemyRangeFire)
      EnemyFire = true;
  }
  Aim(*TargetForTurn);
}

// Sets yaw alone, the pitch staying at kPitch. Below 300 still frames it tracks the target; from
// 300 it turns back to the base's heading, where 100 frames of 4 degrees cover any half turn; from
// 400 it leaves the rotation alone. A moving target resets the timer and so resumes tracking.
void CannonTurret::Aim(const engine::Transform& aimAt) {
  if (!Turret) return;
  const float baseYaw = transform().eulerAngles().y;
  if (TargetForTurnTimer >= kRestFrom) {
    if (TargetForTurnTimer < kRestUntil) {
      Turret->SetRotation(engine::Quaternion::RotateTowards(
          Turret->rotation(), engine::Quaternion::Euler(kPitch, baseYaw, 0.0f), kRestTurnDegrees));
    }
    return;
  }
  const engine::Vector3 aim =
      RotateTowards(Turret->forward(), aimAt.position() - Turret->position(), kAimTurnRadians);
  target = engine::Quaternion::LookRotation(aim);
  const float aimYaw = target.eulerAngles().y;
  // DeltaAngle wraps around the circle: a base at 350 and an aim at 10 degrees differ by 20, not
  // 340.
  if (std::fabs(engine::Mathf::DeltaAngle(baseYaw, aimYaw)) >= ConstraintAngle) {
    Turret->SetRotation(engine::Quaternion::Euler(kPitch, lastY, 0.0f));
    // Renewed in each blocked frame, while an update takes off just 0.01, so an AI turret cannot
    // fire as long as the target stays outside its arc.
    if (AI) nextFire = kBlockedCoolDown;
  } else {
    Turret->SetRotation(engine::Quaternion::Euler(kPitch, aimYaw, 0.0f));
    lastY = Turret->eulerAngles().y;
  }
}

void CannonTurret::Fire() {
  if (!shell || !GunEnd || !Turret) return;
  // Shells are plain copies; each destroys itself.
  engine::GameObject* copy =
      engine::Object::Instantiate(&shell->gameObject(), GunEnd->position(), Turret->rotation());
  if (copy == nullptr) return;
  // The turret is pitched by kPitch, so shells leave along its negative up axis rather than its
  // forward one.
  if (auto* body = copy->GetComponent<engine::Rigidbody>()) body->velocity = Turret->up() * -speedShell;
}

void CannonTurret::Damage(int damageAmount) {
  currentHealth -= damageAmount;
  // Health may keep falling after death, but the m_dead test lets the steps below run once. From
  // 50, two hits of 30 give 20 and then -10, and the second one kills.
  if (currentHealth > 0 || m_dead) return;
  m_dead = true;
  if (animator) animator->SetBool("Dead", true);
  if (m_AudioSource && tankDead) m_AudioSource->PlayOneShot(tankDead);
  // The new tag hides the wreck from tag searches for its old side and makes AI turrets already
  // aimed at it hold still.
  gameObject().SetTag("destroyed");
  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
  if (m_smokeDead) m_smokeDead->Play();
  if (m_tankExplosion) m_tankExplosion->Play();
  StartCoroutine(HideRoutine());
}

engine::Routine<> CannonTurret::HideRoutine() {
  co_await engine::WaitForSeconds(shotDuration);
}

void CannonTurret::OnTriggerEnter(engine::Collider& other) {
  if (m_dead) return;
  if (other.gameObject().layer == engine::LayerMask::NameToLayer("Player")) engine::Debug::Log("Damage");
}

}  // namespace brontel
