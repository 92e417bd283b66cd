#pragma once

#include <string>
#include <vector>

namespace engine {

// A named point on a clip's timeline: when playback passes `time`, the message `functionName` goes to the
// components of the animated object.
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
};

// Headless clips carry only what the game observes: a length, whether they loop, and their events.
struct AnimationClip {
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<AnimationEvent> events;

  // A clip with one event at its very end, the usual shape of a button's "Click" clip.
  static AnimationClip WithEndEvent(std::string name, float length, std::string functionName) {
    return AnimationClip{std::move(name), length, false, {{length, std::move(functionName)}}};
  }
};

}  // namespace engine
