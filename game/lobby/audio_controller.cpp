/*
 * Loops a clip at full volume from the first frame, adding an audio source when the object has
 * none.
 */
#include "game/lobby/audio_controller.h"

#include "engine/audio/audio_source.h"

namespace brontel {

void AudioController::OnFirstFrame() {
  auto* source = GetComponent<engine::AudioSource>();
  if (source == nullptr) source = gameObject().AddComponent<engine::AudioSource>();
  source->clip = backSfx;
  source->loop = true;
  source->SetVolume(1.0f);
  source->Play();
}

}  // namespace brontel
