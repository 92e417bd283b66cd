#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace brontel {

// Background loop of a lobby object: starts at the first frame whatever the sound switches say.
class AudioController : public engine::ComponentOf<AudioController> {
 public:
  engine::AudioClipPtr backSfx;

  void OnFirstFrame() override;
};

}  // namespace brontel
