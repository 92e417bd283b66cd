#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/math/vector3.h"

namespace brontel {

// Music and one-shot sounds of the lobby and the matches, obeying the profile's music ("Background") and
// effects ("SFX") switches. The first audio manager of a world becomes `instance`; a later one stays inert.
class AudioManager : public engine::ComponentOf<AudioManager> {
 public:
  static engine::WorldStatic<engine::Ref<AudioManager>> instance;

  engine::Ref<engine::AudioSource> musicSource;  // loops the music track
  engine::Ref<engine::AudioSource> audioSource;  // shared source of flat one-shots
  engine::Ref<engine::GameObject>
      oneShotTemplate;                           // pooled object with one AudioSource, for positioned sounds
  std::vector<engine::AudioClipPtr> musicClips;  // 0: lobby; 1 and up: matches

  // musicClips[index] loops on musicSource while the music switch is on.
  static void PlayMusic(int index);
  // The clip plays once on audioSource while the effects switch is on.
  static void Play2D(const engine::AudioClipPtr& clip);
  // A positioned one-shot through a pooled sound player, pitch uniform in 1 ± pitch, returned after the clip.
  static void Play3D(const engine::AudioClipPtr& clip, const engine::Vector3& position, float pitch);
  static AudioManager* GetInstance();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  void OnSceneLoaded(const engine::Scene& scene);
  int sceneLoadedId_ = 0;
  bool current_ = false;
};

}  // namespace brontel
