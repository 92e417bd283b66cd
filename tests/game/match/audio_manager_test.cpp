/*
 * Drives the audio manager through scene loads and its static play calls, then reads back what its
 * sources and the sound player pool did. The fixture registers scenes whose loaders build a pool
 * manager, with the manager under test made by the loader of a scene of its own. Music choice
 * depends on which scene was loaded last, so those tests go through Load. The on/off switches live
 * in the shared profile, which the fixture turns on and a test may turn off midway.
 */
#include "game/match/audio_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/match/pool_manager.h"
#include "support/scene_world.h"

namespace brontel {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;

class AudioManagerTest : public testing::SceneWorld {
 protected:
  AudioManagerTest() {
    // Positioned sounds are expected to use a pool keyed by this prefab, so its name must match
    // the one Make hands to oneShotTemplate.
    world.templates().Add("SoundPlayer", [](engine::Transform* parent) {
      GameObject* root = GameObject::Create("SoundPlayer", parent);
      root->AddComponent<AudioSource>()->spatialBlend = 1.0f;
      return root;
    });
    world.scenes().Register("Lobby", 1,
                            [] { GameObject::Create("PoolManager")->AddComponent<PoolManager>(); });
    world.scenes().Register("Map", 2, [] { GameObject::Create("PoolManager")->AddComponent<PoolManager>(); });
    profile->Background(1);
    profile->SFX(1);
  }

  // A persistent audio manager with `clips` music tracks, made while a scene of its own loads.
  AudioManager* Make(int clips) {
    AudioManager* made = nullptr;
    // Numbering starts at 10, clear of Lobby (1) and Map (2), and gives repeated Make calls in one
    // test a scene of their own: Audio10, Audio11, Audio12.
    const int index = nextIndex_++;
    const std::string scene = "Audio" + std::to_string(index);
    // The loader writes the manager into a local of Make, so this scene has to be loaded before
    // Make returns and is not meant to be loaded again later.
    world.scenes().Register(scene, index, [&made, clips, this] {
      GameObject::Create("PoolManager")->AddComponent<PoolManager>();
      GameObject* object = GameObject::Create("AudioManager");
      engine::Object::DontDestroyOnLoad(object);
      made = object->AddComponent<AudioManager>();
      made->musicSource = object->AddComponent<AudioSource>();
      made->audioSource = object->AddComponent<AudioSource>();
      made->oneShotTemplate = world.templates().Prefab("SoundPlayer");
      for (int i = 0; i < clips; ++i)
        made->musicClips.push_back(AudioClip::Make("music" + std::to_string(i), 60));
    });
    Load(scene);
    return made;
  }
  void Load(const std::string& scene) {
    world.scenes().Load(scene);
    // The extra frame lets the new scene's objects run before a test looks at them.
    Step();
  }
  // A stopped source and one without a clip give the same result, so a comparison with a track
  // name also proves that the track is running.
  static std::string Playing(const AudioManager& m) {
    return m.musicSource->isPlaying() && m.musicSource->clip ? m.musicSource->clip->name : "";
  }

 private:
  int nextIndex_ = 10;
};

TEST_F(AudioManagerTest, LobbyPlaysTheFirstTrackAndMapsNeverTheLast) {
  AudioManager* audio = Make(5);
  Load("Lobby");
  EXPECT_EQ(Playing(*audio), "music0");
  EXPECT_TRUE(audio->musicSource->loop);
  std::set<std::string> seen;
  // With five clips the maps may use music1 to music3. If the pick is even, forty loads miss one
  // of the three with a chance of about 3 * (2/3)^40, well under one in a million.
  for (int i = 0; i < 40; ++i) {
    Load("Map");
    seen.insert(Playing(*audio));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"music1", "music2", "music3"}));
  Load("Lobby");
  EXPECT_EQ(Playing(*audio), "music0");
}

TEST_F(AudioManagerTest, MusicSwitchedOffStopsAndStartsNothing) {
  AudioManager* audio = Make(5);
  Load("Lobby");
  ASSERT_TRUE(audio->musicSource->isPlaying());
  // Changing the profile is followed by a scene load, and the music is checked to be silent after
  // it; the direct PlayMusic call must then not restart it.
  profile->Background(0);
  Load("Map");
  EXPECT_FALSE(audio->musicSource->isPlaying());
  AudioManager::PlayMusic(0);
  EXPECT_FALSE(audio->musicSource->isPlaying());

  // A disabled music source takes the track but stays silent.
  profile->Background(1);
  audio->musicSource->SetEnabled(false);
  AudioManager::PlayMusic(2);
  EXPECT_EQ(audio->musicSource->clip->name, "music2");
  EXPECT_FALSE(audio->musicSource->isPlaying());
}

TEST_F(AudioManagerTest, EffectsSwitchedOffPlayNothingAndTakeNoSoundPlayer) {
  AudioManager* audio = Make(3);
  profile->SFX(0);
  const auto clip = AudioClip::Make("hit", 0.5f);
  AudioManager::Play2D(clip);
  AudioManager::Play3D(clip, Vector3(1, 0, 1), 0.0f);
  EXPECT_EQ(audio->audioSource->playCount(), 0);
  // No pool at all may exist here: a muted sound has to be dropped before a player is requested.
  EXPECT_TRUE(PoolManager::Pools.get().empty());

  profile->SFX(1);
  AudioManager::Play2D(clip);
  AudioManager::Play2D(clip);
  // No frame passes between the two calls, so both half-second one-shots are still running and
  // overlap on the one source.
  EXPECT_EQ(audio->audioSource->oneShotsPlaying(), 2u);
  AudioManager::Play2D(nullptr);
  AudioManager::Play3D(nullptr, Vector3(), 0.0f);
  EXPECT_EQ(audio->audioSource->playCount(), 2);
  EXPECT_TRUE(PoolManager::Pools.get().empty());
}

TEST_F(AudioManagerTest, OverlappingPositionedSoundsUseTwoPlayersReturnedAfterTheirClips) {
  Make(3);
  // A third argument of 0 leaves the pitch at exactly 1, which the check below relies on.
  AudioManager::Play3D(AudioClip::Make("long", 1.0f), Vector3(1, 0, 0), 0.0f);
  AudioManager::Play3D(AudioClip::Make("short", 0.2f), Vector3(2, 0, 0), 0.0f);
  Pool* pool = PoolManager::Find(world.templates().Prefab("SoundPlayer"));
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->active.size(), 2u);
  GameObject* longPlayer = pool->active[0].get();
  EXPECT_EQ(longPlayer->transform().position(), Vector3(1, 0, 0));
  EXPECT_FLOAT_EQ(longPlayer->GetComponent<AudioSource>()->pitch(), 1.0f);
  EXPECT_TRUE(longPlayer->GetComponent<AudioSource>()->isPlaying());
  // Eleven frames outlast the 0.2 s clip but not the 1 s one; the 40 after them, 51 in total,
  // outlast both.
  Step(11);
  EXPECT_EQ(pool->active.size(), 1u);
  EXPECT_EQ(pool->active[0].get(), longPlayer);
  Step(40);
  EXPECT_TRUE(pool->active.empty());
  EXPECT_EQ(pool->inactive.size(), 2u);
  // A third sound reuses the player given back first.
  GameObject* shortPlayer = pool->inactive[0].get();
  AudioManager::Play3D(AudioClip::Make("again", 0.2f), Vector3(), 0.0f);
  EXPECT_EQ(pool->active[0].get(), shortPlayer);
}

TEST_F(AudioManagerTest, ASecondManagerStaysInert) {
  AudioManager* first = Make(3);
  // Both managers survive scene loads, so the second lives beside the first for the rest of the
  // test.
  AudioManager* second = Make(3);
  EXPECT_EQ(AudioManager::GetInstance(), first);
  EXPECT_EQ(second->musicSource->playCount(), 0);
  Load("Lobby");
  Load("Map");
  EXPECT_EQ(second->musicSource->playCount(), 0);
  EXPECT_TRUE(first->musicSource->isPlaying());

  // Once the current one is gone, the next manager made takes over.
  engine::Object::Destroy(first->gameObject());
  Step();
  // The second manager is still alive here but does not step in; the instance stays null until a
  // new manager is made.
  EXPECT_EQ(AudioManager::GetInstance(), nullptr);
  AudioManager* third = Make(3);
  EXPECT_EQ(AudioManager::GetInstance(), third);
  EXPECT_TRUE(third->musicSource->isPlaying());
}

}  // namespace
}  // namespace brontel
