/*
 * Animates position, scale and rotation of game objects over time. The Tween functions go through
 * Start, which records the current value as the starting point and adds an entry to the world's
 * TweenSystem; the handle returned holds only the world and the entry's id. Advance runs after
 * each update, applies the eased value and calls the completion. Cancelling only marks an entry as
 * done; Advance alone erases entries, at its end.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

TweenHandle Start(GameObject& target, TweenSystem::Kind kind, const Vector3& to, const Quaternion& toRotation,
                  float duration, Ease ease, TweenTime time) {
  World& world = target.world();
  Transform& t = target.transform();
  TweenSystem::Entry e{};
  e.target = &target;
  e.kind = kind;
  e.to = to;
  e.toRotation = toRotation;
  e.duration = std::isfinite(duration) ? duration : 0.0f;  // a broken duration ends at the next frame
  e.ease = ease;
  e.time = time;
  // The start value is read once, here. Tweens already running on the target are not cancelled, so
  // two moves of one object both write each frame and the later entry wins.
  switch (kind) {
    case TweenSystem::Kind::Move:
      e.from = t.position();
      break;
    case TweenSystem::Kind::MoveLocal:
      e.from = t.localPosition();
      break;
    case TweenSystem::Kind::Scale:
      e.from = t.localScale();
      break;
    case TweenSystem::Kind::Rotate:
      e.fromRotation = t.rotation();
      break;
  }
  return TweenHandle(&world, TweenSystem::Of(world).Add(std::move(e)));
}

void Apply(TweenSystem::Entry& e, float k) {
  GameObject* go = e.target.get();
  if (go == nullptr) return;
  Transform& t = go->transform();
  // At the end the exact end value, not a blend that rounding leaves a hair short of it.
  const Vector3 v = k == 1.0f ? e.to : Vector3::LerpUnclamped(e.from, e.to, k);
  switch (e.kind) {
    case TweenSystem::Kind::Move:
      t.SetPosition(v);
      break;
    case TweenSystem::Kind::MoveLocal:
      t.SetLocalPosition(v);
      break;
    case TweenSystem::Kind::Scale:
      t.SetLocalScale(v);
      break;
    case TweenSystem::Kind::Rotate:
      // Slerp gets a clamped factor, so a rotation does not overshoot with the back and elastic
      // kinds.
      t.SetRotation(k == 1.0f ? e.toRotation
                              : Quaternion::Slerp(e.fromRotation, e.toRotation, Mathf::Clamp01(k)));
      break;
  }
}

}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  if (world_ != nullptr) {
    // Replaces an earlier callback. If the tween has finished, was cancelled or lost its target,
    // fn is dropped without being called.
    if (TweenSystem::Entry* e = TweenSystem::Of(*world_).Find(id_)) e->onComplete = std::move(fn);
  }
  return *this;
}

void TweenHandle::Cancel() {
  if (world_ != nullptr) TweenSystem::Of(*world_).Cancel(id_);
}

bool TweenHandle::running() const {
  // Stays true while the target is inactive, as the entry is then paused, not done.
  return world_ != nullptr && TweenSystem::Of(*world_).Find(id_) != nullptr;
}

TweenHandle Tween::MoveTo(GameObject& target, const Vector3& position, float duration, Ease ease,
                          TweenTime time) {
  return Start(target, TweenSystem::Kind::Move, position, {}, duration, ease, time);
}

TweenHandle Tween::MoveLocalTo(GameObject& target, const Vector3& localPosition, float duration, Ease ease,
                               TweenTime time) {
  return Start(target, TweenSystem::Kind::MoveLocal, localPosition, {}, duration, ease, time);
}

TweenHandle Tween::ScaleTo(GameObject& target, const Vector3& localScale, float duration, Ease ease,
                           TweenTime time) {
  return Start(target, TweenSystem::Kind::Scale, localScale, {}, duration, ease, time);
}

TweenHandle Tween::RotateTo(GameObject& target, const Quaternion& rotation, float duration, Ease ease,
                            TweenTime time) {
  return Start(target, TweenSystem::Kind::Rotate, {}, rotation, duration, ease, time);
}

void Tween::CancelAll(GameObject& target) {
  TweenSystem::Of(target.world()).CancelAll(target);
}

int Tween::runningCount() {
  return TweenSystem::Of(World::Current()).runningCount();
}

TweenSystem& TweenSystem::Of(World& world) {
  // Creation and registration happen together once per world; a second registration would advance
  // the tweens twice a frame.
  if (TweenSystem* s = world.Get<TweenSystem>()) return *s;
  TweenSystem& s = world.Emplace<TweenSystem>();
  World* w = &world;
  world.AddFrameSystem(FramePhase::AfterUpdate, [w](float dt) {
    if (TweenSystem* sys = w->Get<TweenSystem>()) sys->Advance(dt, w->time().unscaledDeltaTime());
  });
  return s;
}

int TweenSystem::Add(Entry entry) {
  // Ids count upwards and are not taken from positions, because erasing entries shifts the ones
  // behind them.
  entry.id = nextId_++;
  entry.elapsed = 0.0;
  entry.done = false;
  entries_.push_back(std::move(entry));
  return entries_.back().id;
}

TweenSystem::Entry* TweenSystem::Find(int id) {
  for (Entry& e : entries_) {
    // Finished entries can linger until the end of Advance, so they are skipped here. The pointer
    // returned is good only until entries are added or erased.
    if (e.id == id && !e.done && e.target.get() != nullptr) return &e;
  }
  return nullptr;
}

void TweenSystem::Cancel(int id) {
  for (Entry& e : entries_) {
    // Marked, not erased: a completion callback may call this while Advance is walking the entries
    // by index. The cancelled tween's own callback does not run.
    if (e.id == id) e.done = true;
  }
}

void TweenSystem::CancelAll(const GameObject& target) {
  for (Entry& e : entries_) {
    if (e.target.get() == &target) e.done = true;
  }
}

int TweenSystem::runningCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const Entry& e) { return !e.done && e.target.get(); }));
}

void TweenSystem::Advance(float dt, float unscaledDt) {
  // Completions may start or cancel tweens: walk by index over the entries present at the start.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    GameObject* go = e.target.get();
    // A tween whose target is gone ends without calling its completion.
    if (e.done || go == nullptr) {
      e.done = true;
      continue;
    }
    // An inactive target pauses its tween: elapsed stands still and the motion resumes from there.
    if (!go->activeInHierarchy()) continue;
    e.elapsed += e.time == TweenTime::Real ? unscaledDt : dt;
    // With duration 0.5 and steps of 0.2, elapsed reaches 0.2, 0.4 and 0.6, so progress is 0.4,
    // then 0.8, and the third step finishes. A duration of zero or less finishes here at once,
    // before the division below.
    const bool finished = e.duration <= 0.0f || e.elapsed >= e.duration;
    if (!finished) {
      Apply(e, Easing::Evaluate(e.ease, static_cast<float>(e.elapsed / e.duration)));
      continue;
    }
    Apply(e, 1.0f);
    // Set before the callback runs, so that the callback already sees this tween as not running.
    e.done = true;
    std::function<void()> done = std::move(e.onComplete);  // `e` may move once the callback adds tweens
    if (done) done();
  }
  // Erasing waits until the walk is over, which keeps the indices and count valid. Tweens added by
  // callbacks lie beyond count and get their first step in the next Advance.
  std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

}  // namespace engine
