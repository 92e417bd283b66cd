#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/particle_system.h"
#include "services/net/network_behaviour.h"

namespace brontel {

// The scenery turret's projectile: armed a moment after it leaves the muzzle, it explodes on its first
// contact and deals no damage. Not pooled: it destroys itself.
class Shell : public engine::ComponentOf<Shell, net::NetworkBehaviour> {
 public:
  static constexpr float kArmDelay = 0.05f;
  static constexpr float kDestroyAfterContact = 2.0f;

  float lifeTime = 2.0f;
  engine::Ref<engine::ParticleSystem> m_ExplosionParticles;
  engine::Ref<engine::AudioSource> m_ExplosionAudio;

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine<> ArmAndExpire();
  bool exploded_ = false;
};

}  // namespace brontel
