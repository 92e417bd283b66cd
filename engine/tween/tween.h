#pragma once

#include <functional>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/tween/easing.h"

namespace engine {

class GameObject;
class World;

// Which clock a tween follows: scene time (stops when the time scale is 0) or real time.
enum class TweenTime { Scene, Real };

// A running tween, as returned by the Tween calls; a default handle refers to none.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(World* world, int id) : world_(world), id_(id) {}

  // Runs once when the tween reaches its end (not when cancelled, nor when its object is destroyed).
  TweenHandle& OnComplete(std::function<void()> fn);
  void Cancel();
  bool running() const;
  int id() const { return id_; }

 private:
  World* world_ = nullptr;
  int id_ = 0;
};

// Moves, scales and turns objects over time with an easing. Start values are taken when the tween is made;
// the object lands exactly on the end value at the end. A tween waits while its object is switched off and
// ends silently when the object is destroyed. Tweens advance once a frame after OnUpdate.
class Tween {
 public:
  static TweenHandle MoveTo(GameObject& target, const Vector3& position, float duration,
                            Ease ease = Ease::Linear, TweenTime time = TweenTime::Scene);
  static TweenHandle MoveLocalTo(GameObject& target, const Vector3& localPosition, float duration,
                                 Ease ease = Ease::Linear, TweenTime time = TweenTime::Scene);
  static TweenHandle ScaleTo(GameObject& target, const Vector3& localScale, float duration,
                             Ease ease = Ease::Linear, TweenTime time = TweenTime::Scene);
  static TweenHandle RotateTo(GameObject& target, const Quaternion& rotation, float duration,
                              Ease ease = Ease::Linear, TweenTime time = TweenTime::Scene);
  // Cancels every tween of the object (no completion runs).
  static void CancelAll(GameObject& target);
  static int runningCount();
};

}  // namespace engine
