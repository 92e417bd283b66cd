#pragma once

#include "engine/animation/tick_list.h"

namespace engine {

class Animation;
class Animator;
class World;

// Advances the world's animators and legacy animations once a frame, after OnUpdate
// (FramePhase::AfterUpdate). Made on first use; components register themselves when created.
class AnimationSystem {
 public:
  static AnimationSystem& Of(World& world);

  explicit AnimationSystem(World& world) : world_(world) {}
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Add(Animator& animator);
  void Add(Animation& animation);
  void Advance(float dt);

 private:
  World& world_;
  TickList<Animator> animators_;
  TickList<Animation> animations_;
};

}  // namespace engine
