/*
 * Models playback by time alone: it tracks positions and remaining times and keeps a bounded
 * history of what was started. The main clip has a position in time_, while one-shots may overlap
 * and are kept as seconds left in oneShots_. Both share the paused_ flag and the pitch, and both
 * advance in Tick. Starting either is refused with a warning while the source is disabled.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace engine {

void AudioSource::OnCreated() {
  AudioSystem::Of(world()).Add(*this);
  history_.records.reserve(kHistoryCapacity);  // so that a source's first plays allocate nothing
}

void AudioSource::OnEnabled() {
  if (playOnAwake && clip) Play();
}

// A value that is not a number leaves the setting as it was.
void AudioSource::SetVolume(float v) {
  if (!std::isnan(v)) volume_ = Mathf::Clamp01(v);
}
void AudioSource::SetPitch(float p) {
  if (!std::isnan(p)) pitch_ = Mathf::Clamp(p, -3.0f, 3.0f);
}

bool AudioSource::CanPlay(const char* what) {
  if (isActiveAndEnabled()) return true;
  world().log().Warning(std::string("AudioSource on ") + gameObject().name + ": cannot " + what +
                        " while disabled");
  return false;
}

void AudioSource::Record(const AudioClipPtr& c, bool oneShot, float volume) {
  ++playCount_;
  const float now = world().time().time();
  if (history_.records.size() < kHistoryCapacity) {
    history_.records.push_back({c->name, now, oneShot, volume, pitch_, c});
    return;
  }
  // Full: the oldest record moves to the back and takes the new start.
  std::rotate(history_.records.begin(), history_.records.begin() + 1, history_.records.end());
  // The rotation keeps the records ordered from oldest to newest at a fixed size, so the entry to
  // overwrite is now the last.
  PlayRecord& newest = history_.records.back();
  newest.clip = c->name;
  newest.asset = c;
  newest.time = now;
  newest.oneShot = oneShot;
  newest.volume = volume;
  newest.pitch = pitch_;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  time_ = 0.0;
  Record(clip, false, volume_);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  // A null clip is dropped before the check, so it causes no warning even on a disabled source.
  if (!oneShot || !CanPlay("play a one-shot")) return;
  // The flag is shared, so a new one-shot also resumes a paused main clip.
  paused_ = false;
  oneShots_.push_back(oneShot->length);
  Record(oneShot, true, volume_ * volumeScale);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Pausing an idle source has no effect.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::Tick(float dt) {
  if (paused_) return;
  // Time runs forward for negative pitch as well: pitch -2 with dt 0.1 gives a step of 0.2.
  const double step = static_cast<double>(dt) * std::fabs(pitch_);
  if (playing_) {
    const double length = clip ? clip->length : 0.0;
    time_ += step;
    if (time_ >= length) {
      if (loop && length > 0.0) {
        // Keeps the overshoot even across several loops: with length 0.5, time 0.4 and step 1.3,
        // 1.7 becomes 0.2.
        time_ = std::fmod(time_, length);
      } else if (!loop) {
        playing_ = false;
        time_ = 0.0;
      } else {
        time_ = 0.0;  // a looping clip without length plays on, silently
      }
    }
  }
  // One-shots store their length at pitch 1, so a pitch change also affects those already playing.
  for (double& left : oneShots_) left -= step;
  std::erase_if(oneShots_, [](double left) { return left <= 0.0; });
}

float AudioListener::volume() {
  return AudioSystem::Of(World::Current()).listenerVolume;
}
void AudioListener::SetVolume(float v) {
  AudioSystem::Of(World::Current()).listenerVolume = Mathf::Clamp01(v);
}
bool AudioListener::pause() {
  return AudioSystem::Of(World::Current()).paused;
}
void AudioListener::SetPause(bool paused) {
  AudioSystem::Of(World::Current()).paused = paused;
}

}  // namespace engine
