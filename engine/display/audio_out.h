#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace engine::display {

// Sounds the audio sources through SDL audio. The clips are placeholders, so each start is heard as a short
// tone or noise burst of its own (picked from the clip's name), at the source's volume and pitch; a looping
// clip holds its tone while its source plays. `allowed(music)` switches music (looping clips) and effects.
class AudioOut {
 public:
  using Gate = std::function<bool(bool music)>;
  static constexpr int kVoices = 24;

  AudioOut();
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool open() const { return device_ != 0; }
  void SetGate(Gate gate) { gate_ = std::move(gate); }
  // Starts voices for the plays since the last call, stops those whose source stopped.
  void Update(World& world, const std::vector<AudioSource*>& sources);
  int voicesPlaying() const;

 private:
  struct Voice {
    const AudioSource* source = nullptr;
    bool active = false;
    bool loop = false;
    bool noise = false;
    float frequency = 440.0f;
    float volume = 0.0f;
    double phase = 0.0;
    int samplesLeft = 0;
    std::uint32_t noiseState = 1;
  };
  struct Seen {
    const AudioSource* source = nullptr;
    int playCount = 0;
  };
  static void Callback(void* self, Uint8* stream, int bytes);
  void Mix(float* out, int samples);
  void Start(const AudioSource& source, const char* clip, float volume, float pitch, float seconds,
             bool loop);
  Seen& SeenOf(const AudioSource& source, double now);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  Gate gate_;
  std::array<Voice, kVoices> voices_{};
  std::array<Seen, 512> seen_{};
};

}  // namespace engine::display
