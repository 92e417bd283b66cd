#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

// The legacy clip player: plays one of its clips by name, with the clip's events delivered to the object's
// components as for Animator. Advanced by the animation system after OnUpdate.
class Animation final : public ComponentOf<Animation> {
 public:
  std::vector<AnimationClip> clips;
  std::string clip;  // the default clip's name; empty: the first clip
  bool playAutomatically = true;
  float speed = 1.0f;

  void AddClip(AnimationClip c) { clips.push_back(std::move(c)); }
  // Starts the default clip, or a clip by name, from its start; false (and nothing plays) when missing.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;

  void Tick(float dt);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override { Stop(); }

 private:
  int FindClip(std::string_view name) const;

  int playing_ = -1;
  double time_ = 0.0;
  bool fresh_ = true;
};

}  // namespace engine
