#include "engine/animation/animation_system.h"

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/world.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(World& world) {
  if (AnimationSystem* s = world.Get<AnimationSystem>()) return *s;
  AnimationSystem& system = world.Emplace<AnimationSystem>(world);
  World* w = &world;
  world.AddFrameSystem(FramePhase::AfterUpdate, [w](float dt) {
    if (AnimationSystem* s = w->Get<AnimationSystem>()) s->Advance(dt);
  });
  return system;
}

void AnimationSystem::Add(Animator& animator) {
  animators_.Add(animator);
}
void AnimationSystem::Add(Animation& animation) {
  animations_.Add(animation);
}

void AnimationSystem::Advance(float dt) {
  const float unscaled = world_.time().unscaledDeltaTime();
  animators_.ForEach([&](Animator& a) {
    if (a.isActiveAndEnabled()) a.Tick(dt, unscaled);
  });
  animations_.ForEach([&](Animation& a) {
    if (a.isActiveAndEnabled()) a.Tick(dt);
  });
}

}  // namespace engine
