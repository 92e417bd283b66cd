/*
 * Makes a world's audio system on first request and ticks its live sources in the AfterUpdate
 * phase of the frame.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

AudioSystem& AudioSystem::Of(World& world) {
  if (AudioSystem* s = world.Get<AudioSystem>()) return *s;
  AudioSystem& s = world.Emplace<AudioSystem>();
  World* w = &world;
  world.AddFrameSystem(FramePhase::AfterUpdate, [w](float dt) {
    // Looked up again on each call, so the hook does nothing when the world holds no audio system.
    if (AudioSystem* sys = w->Get<AudioSystem>()) sys->Advance(dt);
  });
  return s;
}

void AudioSystem::Add(AudioSource& source) {
  sources_.Add(source);
}

void AudioSystem::Advance(float dt) {
  if (paused) return;
  sources_.ForEach([dt](AudioSource& s) {
    if (s.isActiveAndEnabled()) s.Tick(dt);
  });
}

}  // namespace engine
