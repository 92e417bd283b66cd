/*
 * Scales a panel in and out, keeping one tween at a time.
 */
#include "engine/ui/menu_animation.h"

#include "engine/core/game_object.h"

namespace engine {

GameObject& MenuAnimation::Target() const {
  GameObject* p = panel.get();
  return p != nullptr ? *p : gameObject();
}

void MenuAnimation::Show() {
  GameObject& target = Target();
  // A cancelled tween runs no completion, so an unfinished hide cannot switch the panel off later.
  tween_.Cancel();
  shown_ = true;
  // A panel that is still on grows from its current scale instead of jumping to zero.
  if (!target.activeSelf()) {
    target.transform().SetLocalScale(Vector3::zero());
    target.SetActive(true);
  }
  tween_ = Tween::ScaleTo(target, shownScale, duration, showEase, TweenTime::Real);
}

void MenuAnimation::Hide() {
  GameObject& target = Target();
  tween_.Cancel();
  shown_ = false;
  tween_ = Tween::ScaleTo(target, Vector3::zero(), duration, hideEase, TweenTime::Real);
  if (deactivateOnHide) {
    Ref<GameObject> ref(&target);
    tween_.OnComplete([ref] {
      if (GameObject* go = ref.get()) go->SetActive(false);
    });
  }
}

}  // namespace engine
