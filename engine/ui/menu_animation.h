#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;

// Shows and hides a panel over a short time by scaling it up from nothing and back down, on real time so
// menus still move while the game is paused. Showing switches the panel on first; hiding leaves it on
// (shrunk to nothing) unless deactivateOnHide is set.
class MenuAnimation final : public ComponentOf<MenuAnimation> {
 public:
  Ref<GameObject> panel;  // empty: this component's own object
  float duration = 0.25f;
  Ease showEase = Ease::OutBack;
  Ease hideEase = Ease::InBack;
  Vector3 shownScale = Vector3::one();
  bool deactivateOnHide = false;

  void Show();
  void Hide();
  bool isShown() const { return shown_; }
  bool isAnimating() const { return tween_.running(); }

 private:
  GameObject& Target() const;

  bool shown_ = false;
  TweenHandle tween_;
};

}  // namespace engine
