/*
 * Runs a shell's life on two tracks: a coroutine started on the first frame arms the colliders and
 * later destroys the object, while a trigger contact bursts it. Both share `exploded_`, which the
 * contact sets and the coroutine checks before arming. The shell is destroyed by whichever track
 * gets there first.
 */
#include "game/match/shell.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "game/match/player.h"

namespace brontel {

void Shell::OnFirstFrame() {
  StartCoroutine(ArmAndExpire());
}

engine::Routine<> Shell::ArmAndExpire() {
  co_await engine::WaitForSeconds(kArmDelay);
  // A shell that has already burst stays disarmed.
  if (!exploded_) {
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(true);
  }
  // Counted from arming: with the defaults an untouched shell goes after about 0.05 + 2 = 2.05
  // seconds. The wait also goes on after a contact.
  co_await engine::WaitForSeconds(lifeTime);
  engine::Object::Destroy(&gameObject());
}

void Shell::OnTriggerEnter(engine::Collider& other) {
  if (exploded_) return;
  exploded_ = true;
  engine::Debug::Log("Damage0");
  if (other.GetComponent<Player>() != nullptr) engine::Debug::Log("Damage:" + other.gameObject().name);
  if (m_ExplosionParticles) m_ExplosionParticles->Play();
  if (m_ExplosionAudio) m_ExplosionAudio->Play();
  if (auto* body = GetComponent<engine::Rigidbody>()) body->velocity = engine::Vector3::zero();
  // Both colliders go off, so one burst is all a shell makes.
  for (auto* collider : GetComponents<engine::Collider>()) collider->SetEnabled(false);
  if (auto* look = GetComponent<engine::Renderer>()) look->SetEnabled(false);
  engine::Object::Destroy(&gameObject(), kDestroyAfterContact);
}

}  // namespace brontel
