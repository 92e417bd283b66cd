#include "engine/animation/animation.h"

#include <algorithm>

#include "engine/animation/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

void Animation::OnCreated() {
  AnimationSystem::Of(world()).Add(*this);
}

void Animation::OnEnabled() {
  if (playAutomatically && !clips.empty()) Play();
}

int Animation::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool Animation::Play() {
  if (clips.empty()) return false;
  return clip.empty() ? Play(clips.front().name) : Play(clip);
}

bool Animation::Play(std::string_view name) {
  int index = FindClip(name);
  if (index < 0) return false;
  playing_ = index;
  time_ = 0.0;
  fresh_ = true;
  return true;
}

void Animation::Stop() {
  playing_ = -1;
  time_ = 0.0;
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && clips[static_cast<std::size_t>(playing_)].name == name;
}

void Animation::Tick(float dt) {
  if (playing_ < 0 || static_cast<std::size_t>(playing_) >= clips.size()) {
    playing_ = -1;
    return;
  }
  const AnimationClip& c = clips[static_cast<std::size_t>(playing_)];
  const double from = time_;
  double to = time_ + static_cast<double>(dt) * std::max(0.0f, speed);
  const double length = c.length;
  bool ended = false;
  if (to >= length) {
    if (c.loop && length > 0.0) {
      to = length;
    } else {
      to = length;
      ended = true;
    }
  }
  std::vector<std::string> events;
  for (const AnimationEvent& e : c.events) {
    if ((fresh_ ? e.time >= from : e.time > from) && e.time <= to) events.push_back(e.functionName);
  }
  fresh_ = false;
  time_ = to;
  if (c.loop && length > 0.0 && time_ >= length) {
    time_ = 0.0;
    fresh_ = true;
  }
  if (ended) playing_ = -1;
  for (const std::string& e : events) gameObject().SendMessage(e);
}

}  // namespace engine
