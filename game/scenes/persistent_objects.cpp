/*
 * Makes the objects that survive scene changes, each guarded by its own check, so a repeated call
 * adds nothing that is already there. The profile and the audio manager are found through their
 * static instance, the other two by searching the loaded objects for their type.
 */
#include "game/scenes/persistent_objects.h"

#include "game/profile/backend_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/match/audio_manager.h"
#include "game/profile/data_store_coroutine.h"
#include "game/profile/main.h"
#include "game/profile/ranking_handler.h"
#include "game/profile/user_data.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/templates.h"

namespace brontel {

using engine::GameObject;

namespace {

GameObject* Persistent(const char* name) {
  GameObject* object = GameObject::Create(name);
  engine::Object::DontDestroyOnLoad(object);
  return object;
}

}  // namespace

void EnsurePersistentObjects(engine::World& world) {
  // The first get yields the stored handle and the second the raw pointer, which is null until a
  // profile exists. Either way the variable points to a live profile by the time its pictures are
  // checked below.
  UserData* profile = UserData::instance.get().get();
  if (profile == nullptr) {
    engine::GameObject* object = Persistent("UserData");
    profile = object->AddComponent<UserData>();
    // Raises the backend-ready flag that lifts the lobby's black start-up cover.
    object->AddComponent<BackendController>();
  }
  // The profile's picture of each reward kind, as the scene sets them.
  if (profile->itemImgs.empty()) profile->itemImgs = scene_assets::RewardSprites();
  if (engine::Object::FindObjectOfType<Main>(true) == nullptr) Persistent("Main")->AddComponent<Main>();
  if (engine::Object::FindObjectOfType<RankingHandler>(true) == nullptr) {
    GameObject* ranking = Persistent("RankingHandler");
    ranking->AddComponent<RankingHandler>();
    ranking->AddComponent<DataStoreCoroutine>();
  }
  if (!AudioManager::instance.get()) {
    GameObject* object = Persistent("AudioManager");
    auto* audio = object->AddComponent<AudioManager>();
    // The object carries two sources, and just the one for music is set to loop, so the other can
    // serve sounds that play once.
    auto* music = object->AddComponent<engine::AudioSource>();
    music->loop = true;
    audio->musicSource = music;
    audio->audioSource = object->AddComponent<engine::AudioSource>();
    audio->oneShotTemplate = world.templates().Prefab(kSoundPlayer);
    audio->musicClips = scene_assets::MusicClips();
    object->AddComponent<engine::AudioListener>();
  }
}

}  // namespace brontel
