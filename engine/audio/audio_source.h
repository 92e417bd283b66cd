#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

// Plays clips, headless: it keeps what plays and for how long, advancing with scene time, so tests read
// isPlaying() and the history of what was started. A clip plays for its length divided by the pitch; a
// looping clip plays until stopped. One-shots overlap the clip and each other and count as playing.
// Switching the source or its object off stops it; a disabled source refuses to play (logged).
class AudioSource final : public ComponentOf<AudioSource> {
 public:
  struct PlayRecord {
    std::string_view clip;  // the clip's name, kept alive by `asset`, so reusing a record copies no text
    float time;             // scene time when it started
    bool oneShot;
    float volume;
    float pitch;
    AudioClipPtr asset;
  };
  static constexpr std::size_t kHistoryCapacity = 64;

  AudioClipPtr clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float spatialBlend = 0.0f;  // 0: flat, 1: positioned

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // clamped to -3..3

  // Starts `clip` from its beginning (a source without a clip plays nothing).
  void Play();
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // The clip or a one-shot is sounding (not while paused).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  float time() const { return static_cast<float>(time_); }  // position in the clip
  std::size_t oneShotsPlaying() const { return oneShots_.size(); }
  // The latest starts, oldest first (at most kHistoryCapacity), and how many there were in all.
  const std::vector<PlayRecord>& history() const { return history_.records; }
  int playCount() const { return playCount_; }

  void Tick(float dt);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override { Stop(); }

 private:
  bool CanPlay(const char* what);
  void Record(const AudioClipPtr& c, bool oneShot, float volume);

  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0.0;
  std::vector<double> oneShots_;     // seconds left of each
  // Once full, the oldest record is reused for the newest. A copy of a source (a spare made ahead of use,
  // say) gets the full room at once, so that its first plays allocate nothing.
  struct History {
    std::vector<PlayRecord> records;
    History() = default;
    History(const History& other) {
      records.reserve(kHistoryCapacity);
      records = other.records;
    }
    History& operator=(const History& other) = default;
  };
  History history_;
  int playCount_ = 0;
};

// The ear of the scene: one per world is expected. Its volume and pause apply to every source of the world.
class AudioListener final : public ComponentOf<AudioListener> {
 public:
  static float volume();
  static void SetVolume(float v);  // clamped to 0..1
  static bool pause();
  static void SetPause(bool paused);  // paused sources hold their place
};

}  // namespace engine
