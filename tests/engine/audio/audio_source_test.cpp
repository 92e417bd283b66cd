/*
 * Checks AudioSource against scene time: how long a clip counts as playing, how one-shots overlap,
 * what pausing, stopping, disabling and deactivating do, and what the play history records. The
 * tests start sounds on a single "Speaker" source, step the world in frames of 0.25 s, and read
 * isPlaying, oneShotsPlaying or history. The shared clip shot_ lasts 1 s, which is four frames at
 * pitch 1.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : scope_(world_) {
    source_ = world_.CreateGameObject("Speaker")->AddComponent<AudioSource>();
  }
  void Frames(int n, float dt = 0.25f) {
    for (int i = 0; i < n; ++i) world_.Step(dt);
  }

  World world_;
  World::Scope scope_;
  AudioSource* source_;
  AudioClipPtr shot_ = AudioClip::Make("shot", 1.0f);
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthOverPitchUnlessLooping) {
  struct Row {
    bool loop;
    float pitch;
    int framesPlaying;  // frames of 0.25 s with isPlaying still true; -1: still playing after 40
  };
  // The frame on which the clip ends is not counted: 1 s at pitch 1 takes four frames and counts
  // 3, pitch 2 takes two and counts 1, pitch 0.5 takes eight and counts 7.
  for (Row r : {Row{false, 1.0f, 3}, Row{false, 2.0f, 1}, Row{false, 0.5f, 7}, Row{true, 1.0f, -1}}) {
    source_->clip = shot_;
    source_->loop = r.loop;
    source_->SetPitch(r.pitch);
    source_->Play();
    int frames = 0;
    // The cap of 40 frames is what ends the looping row, which would otherwise spin here forever.
    while (source_->isPlaying() && frames < 40) {
      Frames(1);
      if (source_->isPlaying()) ++frames;
    }
    EXPECT_EQ(source_->isPlaying() ? -1 : frames, r.framesPlaying)
        << "loop " << r.loop << " pitch " << r.pitch;
    source_->Stop();
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopPauseControlEverything) {
  source_->PlayOneShot(shot_);
  Frames(2);
  source_->PlayOneShot(AudioClip::Make("boom", 2.0f), 0.5f);
  EXPECT_EQ(source_->oneShotsPlaying(), 2u);
  // "shot" has now had its full 1 s, while "boom" has had 0.5 s of its 2 s.
  Frames(2);
  EXPECT_EQ(source_->oneShotsPlaying(), 1u) << "the first ended after its own length";
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  // 20 frames are 5 s, far more than the 1.5 s "boom" has left, so it would have ended if paused
  // time counted.
  Frames(20);
  source_->UnPause();
  EXPECT_TRUE(source_->isPlaying()) << "paused time does not count";
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
  ASSERT_EQ(source_->history().size(), 2u);
  EXPECT_EQ(source_->history()[1].clip, "boom");
  EXPECT_FLOAT_EQ(source_->history()[1].volume, 0.5f);
  EXPECT_TRUE(source_->history()[1].oneShot);
}

TEST_F(AudioSourceTest, HistoryKeepsTheLatestStartsOldestFirst) {
  // Three starts beyond the capacity push out clip0 to clip2, so entry k holds clip k + 3.
  // playCount is not bounded by the capacity and still counts every start.
  const int starts = static_cast<int>(AudioSource::kHistoryCapacity) + 3;
  for (int i = 0; i < starts; ++i) source_->PlayOneShot(AudioClip::Make("clip" + std::to_string(i), 1.0f));
  const auto& history = source_->history();
  ASSERT_EQ(history.size(), AudioSource::kHistoryCapacity);
  EXPECT_EQ(source_->playCount(), starts);
  for (std::size_t k = 0; k < history.size(); ++k) EXPECT_EQ(history[k].clip, "clip" + std::to_string(k + 3));
}

TEST_F(AudioSourceTest, CopyKeepsTheHistoryWithRoomForAFullOne) {
  source_->PlayOneShot(shot_);
  GameObject* copy = Object::Instantiate(&source_->gameObject());
  ASSERT_NE(copy, nullptr);
  const AudioSource* copied = copy->GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->history().size(), 1u);
  EXPECT_EQ(copied->history()[0].clip, "shot");
  // The copied history holds one entry but must already have room for kHistoryCapacity of them, so
  // the size alone would not show a copy that lost its reserve.
  EXPECT_GE(copied->history().capacity(), AudioSource::kHistoryCapacity);
}

TEST_F(AudioSourceTest, DisabledSourceRefusesAndSwitchingOffStops) {
  source_->clip = shot_;
  source_->loop = true;
  source_->Play();
  source_->SetEnabled(false);
  EXPECT_FALSE(source_->isPlaying());
  source_->Play();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(world_.log().Contains("cannot play while disabled"));
  source_->SetEnabled(true);
  source_->Play();
  // Switching the object off and on again does not resume the looping clip; it takes a new Play.
  source_->gameObject().SetActive(false);
  source_->gameObject().SetActive(true);
  EXPECT_FALSE(source_->isPlaying());
  source_->clip = nullptr;
  source_->Play();
  EXPECT_FALSE(source_->isPlaying()) << "no clip, no sound";
}

TEST_F(AudioSourceTest, VolumePitchAndListenerAreClamped) {
  source_->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(source_->volume(), 1.0f);
  source_->SetPitch(-9.0f);
  EXPECT_FLOAT_EQ(source_->pitch(), -3.0f);
  AudioListener::SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
  AudioListener::SetPause(true);
  source_->clip = shot_;
  source_->SetPitch(1.0f);
  source_->Play();
  // 10 frames are 2.5 s, well past the end of the 1 s clip.
  Frames(10);
  EXPECT_TRUE(source_->isPlaying()) << "a paused listener holds every source";
}

}  // namespace
}  // namespace engine
