/*
 * Publishes the newest player through a shared reference, keeps its object across scene loads and
 * plays a looping background or single clips through one source. OnCreated finds or adds that
 * source; without it, both play calls do nothing.
 */
#include "game/lobby/audio_effector.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brontel {

engine::WorldStatic<engine::Ref<AudioEffector>> AudioEffector::instance;

void AudioEffector::OnCreated() {
  instance = engine::Ref<AudioEffector>(this);
  audioSource = GetComponent<engine::AudioSource>();
  if (!audioSource) audioSource = gameObject().AddComponent<engine::AudioSource>();
  engine::Object::DontDestroyOnLoad(gameObject());
}

void AudioEffector::PlayBackground() {
  if (!audioSource) return;
  audioSource->Stop();
  audioSource->clip = backSfx;
  audioSource->loop = true;
  audioSource->SetVolume(1.0f);
  audioSource->Play();
}

void AudioEffector::PlaySfx(const engine::AudioClipPtr& clip) {
  if (audioSource && clip) audioSource->PlayOneShot(clip);
}

}  // namespace brontel
