#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace brontel {

// A persistent sound player: the newest copy becomes `instance` and survives scene loads.
class AudioEffector : public engine::ComponentOf<AudioEffector> {
 public:
  static engine::WorldStatic<engine::Ref<AudioEffector>> instance;

  engine::AudioClipPtr backSfx;
  engine::Ref<engine::AudioSource> audioSource;

  void OnCreated() override;
  // Restarts backSfx looping at full volume.
  void PlayBackground();
  void PlaySfx(const engine::AudioClipPtr& clip);
};

}  // namespace brontel
