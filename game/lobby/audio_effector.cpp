#include "game/lobby/audio_effector.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brontel {

engine::WorldStatic<engine::Ref<AudioEffector>> AudioEffector::instance;

void AudioEffector::OnCreated() {
  // The newest copy wins; the one it replaces goes, or every return to the lobby would leave one behind.
  if (AudioEffector* older = instance.get().get(); older != nullptr && older != this)
    engine::Object::Destroy(older->gameObject());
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
