/*
 * Turns the plays recorded by audio sources into short synthesised tones and noise bursts, mixed
 * in SDL's audio callback. Update compares each source's play count with the count it saw last,
 * and Start claims a free voice for new plays; Callback then hands SDL's buffer to Mix, which sums
 * the active voices. The voices are shared with the audio thread, so Update changes them only
 * between locking and unlocking the device. If no device could be opened, Update does nothing.
 */
#include "engine/display/audio_out.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine::display {

namespace {

// Equal names give equal hashes, so a clip keeps its own sound; the product wraps at 32 bits.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace

AudioOut::AudioOut() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &AudioOut::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts to the device's own format, so Mix can rely on mono
  // floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return;
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
  // Closed first, so no callback runs while the voices go away.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioOut*>(self)->Mix(reinterpret_cast<float*>(stream),
                                    bytes / static_cast<int>(sizeof(float)));
}

void AudioOut::Mix(float* out, int samples) {
  std::memset(out, 0, static_cast<std::size_t>(samples) * sizeof(float));
  const double step = 1.0 / static_cast<double>(rate_);
  for (Voice& v : voices_) {
    if (!v.active) continue;
    for (int i = 0; i < samples && (v.loop || v.samplesLeft > 0); ++i) {
      float s;
      if (v.noise) {
        v.noiseState = v.noiseState * 1664525u + 1013904223u;
        // The shift leaves 23 bits, 0 to 8388607; dividing gives 0 to just under 2, and the sample
        // lands between -1 and just under 1.
        s = static_cast<float>(v.noiseState >> 9) / 4194304.0f - 1.0f;
      } else {
        s = std::sin(static_cast<float>(v.phase * 6.283185307));
        v.phase += v.frequency * step;
        if (v.phase > 1.0) v.phase -= 1.0;
      }
      // One-shots fade out over their last tenth of a second so they end without a click.
      const float fade =
          v.loop ? 1.0f
                 : std::min(1.0f, static_cast<float>(v.samplesLeft) / (0.1f * static_cast<float>(rate_)));
      // At full volume a voice fills a fifth of the range; louder sums are clipped as each voice
      // is added. At 44100 Hz the fade covers 4410 samples, so with 2205 left it is 0.5.
      out[i] = std::clamp(out[i] + s * v.volume * fade * 0.2f, -1.0f, 1.0f);
      if (!v.loop) --v.samplesLeft;
    }
    if (!v.loop && v.samplesLeft <= 0) v.active = false;
  }
}

AudioOut::Seen& AudioOut::SeenOf(const AudioSource& source, double now) {
  // A source seen for the first time counts as heard up to its plays of the last moment, so a sound started
  // in the frame its source was made is heard, and a window opened late does not replay old ones.
  auto first = [&]() {
    int recent = 0;
    for (const AudioSource::PlayRecord& r : source.history()) recent += r.time >= now - 0.1 ? 1 : 0;
    return Seen{&source, source.playCount() - recent};
  };
  const std::size_t n = seen_.size();
  std::size_t i = (reinterpret_cast<std::uintptr_t>(&source) >> 4) % n;
  for (std::size_t probe = 0; probe < 8; ++probe, i = (i + 1) % n) {
    if (seen_[i].source == &source) return seen_[i];
    if (seen_[i].source == nullptr) {
      seen_[i] = first();
      return seen_[i];
    }
  }
  // A full neighbourhood: the slot is taken over (its old source's next start may be missed once).
  seen_[i] = first();
  return seen_[i];
}

// Called with the audio device locked, since it writes a voice that Mix may read.
void AudioOut::Start(const AudioSource& source, const char* clip, float volume, float pitch, float seconds,
                     bool loop) {
  const std::uint32_t h = NameHash(clip);
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (!v.active) {
      slot = &v;
      break;
    }
  }
  if (slot == nullptr) return;  // a crowded moment drops the newest sound
  Voice v;
  v.source = &source;
  v.active = true;
  v.loop = loop;
  v.noise = (h & 3u) == 0u;
  // With h % 660 of 100 and pitch 2 this gives 640 Hz; the 0.1 floor keeps a pitch of 0 from
  // freezing the wave.
  v.frequency = (220.0f + static_cast<float>(h % 660u)) * std::max(0.1f, std::abs(pitch));
  v.volume = volume;
  v.samplesLeft = static_cast<int>(std::clamp(seconds, 0.05f, 0.6f) * static_cast<float>(rate_));
  v.noiseState = h | 1u;
  *slot = v;
}

void AudioOut::Update(World& world, const std::vector<AudioSource*>& sources) {
  if (device_ == 0) return;
  const AudioSystem& system = AudioSystem::Of(world);
  const float listener = system.paused ? 0.0f : system.listenerVolume;
  SDL_LockAudioDevice(device_);
  // Loops end with their source; sources gone from the frame (destroyed, switched off) end theirs too.
  for (Voice& v : voices_) {
    if (!v.active || !v.loop) continue;
    // v.source may be gone, so it is looked up by address in the frame's list before isPlaying
    // reads it.
    const bool live =
        std::find(sources.begin(), sources.end(), v.source) != sources.end() && v.source->isPlaying();
    if (!live) v.active = false;
  }
  for (Seen& s : seen_) {
    if (s.source != nullptr && std::find(sources.begin(), sources.end(), s.source) == sources.end())
      s = Seen{};
  }
  for (AudioSource* source : sources) {
    Seen& seen = SeenOf(*source, world.time().time());
    const int started = source->playCount() - seen.playCount;
    // Noted before the mute test, so plays made while muted are not sounded later.
    seen.playCount = source->playCount();
    if (started <= 0 || source->mute) continue;
    const auto& history = source->history();
    // The history may hold fewer plays than were started: 5 started with 3 recorded sounds those
    // 3.
    const int n = std::min<int>(started, static_cast<int>(history.size()));
    for (int i = static_cast<int>(history.size()) - n; i < static_cast<int>(history.size()); ++i) {
      const AudioSource::PlayRecord& record = history[static_cast<std::size_t>(i)];
      const bool loop = !record.oneShot && source->loop;
      if (gate_ && !gate_(loop)) continue;
      const float length = source->clip && !record.oneShot ? source->clip->length : 0.25f;
      Start(*source, record.asset->name.c_str(), record.volume * listener, record.pitch, length, loop);
    }
  }
  SDL_UnlockAudioDevice(device_);
}

int AudioOut::voicesPlaying() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.active ? 1 : 0;
  return n;
}

}  // namespace engine::display
