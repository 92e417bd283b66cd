#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"

namespace brontel {

// A stand-alone scenery cannon. The object carrying it is the base; `Turret` turns towards the target,
// `Barrel` recoils after each shot and shells leave from `GunEnd`. With `AI` it picks the opposing tagged
// object and fires when it is near; otherwise it follows "TargetMouse" and fires on the "Fire1" button
// (which never fires on a phone).
class CannonTurret : public engine::ComponentOf<CannonTurret> {
 public:
  static constexpr float kRecoilStep = 0.01f;    // cool-down lowered per frame
  static constexpr float kRecoilHeight = 0.5f;   // barrel lift per unit of cool-down
  static constexpr float kStillDistance = 0.1f;  // a target moving less counts as standing still
  static constexpr float kRestFrom = 300.0f;     // still frames before the turret returns to rest
  static constexpr float kRestUntil = 400.0f;    // ... and after which it stops turning
  static constexpr float kRestTurnDegrees = 4.0f;
  static constexpr float kAimTurnRadians = 1.0f;
  static constexpr float kPitch = -90.0f;  // the turret model stands on its side
  static constexpr float kBlockedCoolDown = 0.02f;

  bool AI = false;
  int currentHealth = 50;
  engine::AudioClipPtr tankDead;
  engine::Ref<engine::Animator> animator;
  float shotDuration = 15.0f;  // seconds of the hiding wait after death
  std::string animDo;
  engine::Ref<engine::Transform> Turret;
  engine::Ref<engine::Transform> Barrel;
  engine::Ref<engine::Transform> GunEnd;
  engine::Ref<engine::Transform> TargetForTurn;
  engine::Vector3 TargetForTurnOld;
  float TargetForTurnTimer = 0.0f;
  float ConstraintAngle = 180.0f;
  float EnemyRangeFire = 50.0f;          // compared with the squared distance
  engine::Ref<engine::Rigidbody> shell;  // template
  float FireRate = 0.5f;
  float speedShell = 80.0f;
  float nextFire = 0.0f;
  float lastY = 0.0f;
  engine::Vector3 pos_barrel;
  bool m_dead = false;
  bool EnemyFire = false;
  engine::Quaternion target = engine::Quaternion::identity();
  engine::Ref<engine::ParticleSystem> m_smokeBarrel;
  engine::Ref<engine::ParticleSystem> m_smokeDead;
  engine::Ref<engine::ParticleSystem> m_tankExplosion;
  engine::Ref<engine::AudioSource> m_AudioSource;
  engine::AudioClipPtr soundFire;

  // Takes hit points; at 0 or below the turret dies (once): it stops, shows its death and is tagged
  // "destroyed".
  void Damage(int damageAmount);
  // The wait that follows death; it does nothing more.
  engine::Routine<> HideRoutine();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void FindTarget();
  void Fire();
  void Aim(const engine::Transform& aimAt);
};

}  // namespace brontel
