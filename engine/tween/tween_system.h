/*
 * Holds the running tweens of a world in one list, each entry carrying its own endpoints, clock
 * choice, progress and completion callback. Callers refer to a tween by its id.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;
class World;

// The world's running tweens, advanced after OnUpdate (FramePhase::AfterUpdate). Made on first use.
class TweenSystem {
 public:
  enum class Kind { Move, MoveLocal, Scale, Rotate };
  struct Entry {
    int id;
    Ref<GameObject> target;
    Kind kind;
    Vector3 from;
    Vector3 to;
    Quaternion fromRotation;
    Quaternion toRotation;
    float duration;
    double elapsed;
    Ease ease;
    TweenTime time;
    std::function<void()> onComplete;
    bool done;
  };

  static TweenSystem& Of(World& world);

  int Add(Entry entry);
  // The result points at a stored entry, so don't keep it across an Add, which may reallocate the
  // vector.
  Entry* Find(int id);
  void Cancel(int id);
  void CancelAll(const GameObject& target);
  int runningCount() const;
  void Advance(float dt, float unscaledDt);

 private:
  std::vector<Entry> entries_;
  // Starts at 1 because a default TweenHandle carries id 0.
  int nextId_ = 1;
};

}  // namespace engine
