/*
 * Plays music and effects through one registered manager: the static calls look up `instance`,
 * check the matching profile switch and the source or template they need, and return silently when
 * one is lacking. Scene loads drive the music through the callback registered in OnCreated. The
 * switches are read at the moment of a call, so PlayMusic with the switch off leaves the source as
 * it was.
 */
#include "game/match/audio_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/math/random.h"
#include "game/match/pool_manager.h"
#include "game/profile/user_data.h"

namespace brontel {

engine::WorldStatic<engine::Ref<AudioManager>> AudioManager::instance;

namespace {

// Without a profile a switch counts as off, so nothing plays.
bool Switch(int (UserData::*getter)() const) {
  UserData* data = UserData::instance.get().get();
  return data != nullptr && (data->*getter)() != 0;
}

}  // namespace

void AudioManager::OnCreated() {
  if (instance.get()) return;  // a later manager stays inert
  instance = this;
  // Marks the manager that holds the scene subscription, so destroying an inert one leaves the
  // callback and `instance` alone.
  current_ = true;
  sceneLoadedId_ = world().scenes().AddSceneLoaded(
      [this](const engine::Scene& scene, engine::LoadSceneMode) { OnSceneLoaded(scene); });
}

void AudioManager::OnDestroyed() {
  if (!current_) return;
  world().scenes().RemoveSceneLoaded(sceneLoadedId_);
  current_ = false;
  if (instance.get() == this) instance = nullptr;
}

void AudioManager::OnSceneLoaded(const engine::Scene& scene) {
  if (musicSource) {
    musicSource->Stop();
    musicSource->SetEnabled(true);
  }
  if (audioSource) audioSource->SetEnabled(true);
  if (scene.name == "Lobby") {
    PlayMusic(0);
  } else {
    // The last track is kept for other uses; maps pick among 1 .. count - 2.
    const int last = static_cast<int>(musicClips.size()) - 2;
    // Five clips make last 3, so a map gets track 1, 2 or 3. With two clips or fewer no track is
    // started.
    if (last >= 1) PlayMusic(world().random().NextRange(1, last + 1));
  }
}

AudioManager* AudioManager::GetInstance() {
  return instance.get().get();
}

void AudioManager::PlayMusic(int index) {
  AudioManager* self = GetInstance();
  if (self == nullptr || !Switch(&UserData::Background)) return;
  if (index < 0 || index >= static_cast<int>(self->musicClips.size()) || !self->musicSource) return;
  engine::AudioSource& source = *self->musicSource;
  source.clip = self->musicClips[static_cast<std::size_t>(index)];
  source.loop = true;
  if (source.enabled() && source.gameObject().activeInHierarchy()) source.Play();
}

void AudioManager::Play2D(const engine::AudioClipPtr& clip) {
  AudioManager* self = GetInstance();
  if (self == nullptr || clip == nullptr || !Switch(&UserData::SFX) || !self->audioSource) return;
  if (!self->audioSource->isActiveAndEnabled()) return;
  self->audioSource->PlayOneShot(clip);
}

void AudioManager::Play3D(const engine::AudioClipPtr& clip, const engine::Vector3& position, float pitch) {
  AudioManager* self = GetInstance();
  if (self == nullptr || clip == nullptr || !Switch(&UserData::SFX) || !self->oneShotTemplate) return;
  // A pitch of 0.1 draws between 0.9 and 1.1; zero skips the random draw.
  const float playPitch = pitch != 0.0f ? self->world().random().NextRange(1.0f - pitch, 1.0f + pitch) : 1.0f;
  engine::GameObject* player =
      PoolManager::Spawn(self->oneShotTemplate.get(), position, engine::Quaternion::identity());
  if (player == nullptr) return;
  if (engine::AudioSource* source = player->GetComponent<engine::AudioSource>()) {
    source->clip = clip;
    source->SetPitch(playPitch);
    source->Play();
  }
  // Scheduled even if the pooled object has no AudioSource, so it still goes back to its pool.
  PoolManager::Despawn(player, clip->length);
}

}  // namespace brontel
