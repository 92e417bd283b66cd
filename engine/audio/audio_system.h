#pragma once

#include "engine/animation/tick_list.h"

namespace engine {

class AudioSource;
class World;

// Advances the world's audio sources with scene time after OnUpdate, and holds the listener's settings.
class AudioSystem {
 public:
  static AudioSystem& Of(World& world);

  void Add(AudioSource& source);
  void Advance(float dt);

  float listenerVolume = 1.0f;
  bool paused = false;

 private:
  TickList<AudioSource> sources_;
};

}  // namespace engine
