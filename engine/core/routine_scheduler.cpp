/*
 * Keeps the coroutines of a world in a task list and resumes each one at the point of the frame it
 * waits for. Suspend records on the root promise what the routine waits for, with a stamp of when
 * the wait began; the three Resume methods then walk the list through ResumeWhere with a test on
 * that record. Ending a routine only sets its stopped flag, and Collect later drops the task and
 * gives back the share taken in Start. The walking_ counter holds Collect back while a walk or a
 * first step is on the stack, so the list never shrinks under a running loop.
 */
#include "engine/core/routine_scheduler.h"

#include <exception>

#include "engine/core/component.h"
#include "engine/core/frame_pool.h"
#include "engine/core/world.h"

namespace engine {

namespace detail {

namespace {
// Seconds added to the clock when a deadline is tested, so that rounding in the summed times
// doesn't push a wait ending right on a frame to the next one.
constexpr double kDueTolerance = 1e-6;
}  // namespace

void RoutinePromiseBase::unhandled_exception() {
  // Exceptions end the routine; they never leave the frame loop.
  std::string what = "unknown exception";
  // The bare throw rethrows the exception in flight, which recovers its type so that what() can be
  // read.
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  // Start sets world on the promise it is given. A promise without one falls back to the current
  // world, and with neither the message is dropped.
  World* w = world != nullptr ? world : World::CurrentOrNull();
  if (w != nullptr) w->log().Error("A routine ended with an exception: " + what);
}

void Suspend(RoutinePromiseBase& promise, std::coroutine_handle<> where, WaitKind kind, double value,
             WaitPredicate predicate, void* state) {
  // The wait is kept on the root because the scheduler lists only roots, while `where` may belong
  // to a nested routine: resuming the task continues at the innermost suspended point.
  RoutinePromiseBase* root = promise.root != nullptr ? promise.root : &promise;
  // A routine stopped during its own step gets no new resume point; it just waits for Collect.
  if (root->stopped) return;
  World& world = *root->world;
  root->resumePoint = where;
  root->wait = kind;
  root->predicate = predicate;
  root->predicateState = state;
  switch (kind) {
    case WaitKind::Seconds:
      // Scaled time: with the clock at 10.0 and a value of 0.5, the routine is due in the first
      // later frame that reaches 10.5. At a time scale of 0 it never comes due.
      root->until = world.time().frameTimeExact() + value;
      root->stamp = static_cast<std::uint64_t>(world.time().frameCount());
      break;
    case WaitKind::SecondsRealtime:
      root->until = world.time().realtimeExact() + value;
      root->stamp = static_cast<std::uint64_t>(world.time().frameCount());
      break;
    case WaitKind::PhysicsStep:
      // A wait begun after 4 steps stores 4 and passes the test 4 < 5 at the next step. One begun
      // while that walk is running stores 5, so it waits for the step after.
      root->stamp = world.routines().physicsStamp();
      break;
    case WaitKind::EndOfFrame:
      root->stamp = world.routines().endOfFrameStamp();
      break;
    case WaitKind::NextFrame:
    case WaitKind::Until:
    case WaitKind::None:
      root->stamp = static_cast<std::uint64_t>(world.time().frameCount());
      break;
  }
}

bool RoutineRunning(World* world, std::uint64_t id) {
  return world != nullptr && world->routines().Running(id);
}

}  // namespace detail

void RoutineScheduler::ReserveFrames(std::size_t count) {
  constexpr std::size_t kSmallFrame = 256;
  detail::ReserveFrames(kSmallFrame, count);
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

Coroutine RoutineScheduler::Start(detail::RoutinePromiseBase* promise, Component* owner) {
  if (promise == nullptr) return {};
  if (promise->root != nullptr || promise->done) {
    world_.log().Error("StartCoroutine: this routine has started already");
    return {};
  }
  promise->root = promise;
  promise->world = &world_;
  promise->id = nextId_++;
  // This share belongs to the entry in tasks_ and is given back by Release in Collect.
  promise->AddRef();
  tasks_.push_back({promise, owner});
  // The finished list can hold every task, so that collecting never grows it.
  if (finished_.capacity() < tasks_.capacity()) finished_.reserve(tasks_.capacity());
  // Built before the first step, because a routine that finishes at once may be freed by Collect
  // below, after which the promise must not be read.
  Coroutine handle{&world_, promise->id};
  // Keeps a Stop or a nested Start made by the first step from releasing the frame that is being
  // run.
  ++walking_;
  {
    World::Scope scope(world_);
    promise->resumePoint = {};
    promise->self.resume();
  }
  --walking_;
  if (promise->done) promise->stopped = true;
  Collect();
  return handle;
}

// Only marks the task. When a routine stops itself or another one during a walk, Collect returns
// at once and the sweep happens when the walk ends.
void RoutineScheduler::Stop(Coroutine coroutine) {
  if (coroutine.id == 0) return;
  for (auto& t : tasks_) {
    if (t.promise->id == coroutine.id) t.promise->stopped = true;
  }
  Collect();
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  if (owner == nullptr) return;
  bool any = false;
  for (auto& t : tasks_) {
    if (t.owner == owner && !t.promise->stopped) {
      t.promise->stopped = true;
      any = true;
    }
  }
  if (any) Collect();
}

bool RoutineScheduler::Running(std::uint64_t id) const {
  // Ids count up from 1, so 0 means no routine; an id already collected is simply not found.
  if (id == 0) return false;
  for (const auto& t : tasks_) {
    if (t.promise->id == id) return !t.promise->stopped && !t.promise->done;
  }
  return false;
}

std::size_t RoutineScheduler::runningCount() const {
  std::size_t n = 0;
  for (const auto& t : tasks_) {
    if (!t.promise->stopped && !t.promise->done) ++n;
  }
  return n;
}

template <class Due>
void RoutineScheduler::ResumeWhere(Due due) {
  if (tasks_.empty()) return;
  ++walking_;
  // Routines started while walking wait for the next point of the frame.
  std::size_t count = tasks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Copied, not referenced: the resumed code can call Start, whose push_back may reallocate
    // tasks_.
    Task task = tasks_[i];
    detail::RoutinePromiseBase* p = task.promise;
    if (p->stopped || p->done || !p->resumePoint) continue;
    // Marked for destruction: stopped at the sweep, and already out of the frame.
    if (task.owner != nullptr && (task.owner->destroyed() || task.owner->gameObject().destroyed())) continue;
    if (!due(*p)) continue;
    std::coroutine_handle<> where = p->resumePoint;
    // Cleared before resuming, since the routine's next Suspend stores a new point. Clearing it
    // afterwards would wipe that point and the routine would never wake.
    p->resumePoint = {};
    p->wait = detail::WaitKind::None;
    where.resume();
    if (p->done) p->stopped = true;
  }
  --walking_;
  Collect();
}

void RoutineScheduler::ResumeAfterPhysicsStep() {
  ++physicsStamp_;
  std::uint64_t now = physicsStamp_;
  ResumeWhere([now](const detail::RoutinePromiseBase& p) {
    return p.wait == detail::WaitKind::PhysicsStep && p.stamp < now;
  });
}

void RoutineScheduler::ResumeFrame() {
  const Clock& clock = world_.time();
  std::uint64_t frame = static_cast<std::uint64_t>(clock.frameCount());
  double time = clock.frameTimeExact() + detail::kDueTolerance;
  double realtime = clock.realtimeExact() + detail::kDueTolerance;
  ResumeWhere([=](const detail::RoutinePromiseBase& p) {
    // Every wait of this point lasts at least until the next frame, even a wait of no seconds.
    if (p.stamp >= frame) return false;
    switch (p.wait) {
      case detail::WaitKind::NextFrame:
        return true;
      case detail::WaitKind::Seconds:
        return p.until <= time;
      case detail::WaitKind::SecondsRealtime:
        return p.until <= realtime;
      case detail::WaitKind::Until:
        // The predicate is polled once per frame until it holds; a null one counts as met.
        return p.predicate == nullptr || p.predicate(p.predicateState);
      default:
        return false;
    }
  });
}

void RoutineScheduler::ResumeEndOfFrame() {
  ++endOfFrameStamp_;
  std::uint64_t now = endOfFrameStamp_;
  ResumeWhere([now](const detail::RoutinePromiseBase& p) {
    return p.wait == detail::WaitKind::EndOfFrame && p.stamp < now;
  });
}

void RoutineScheduler::StopAll() {
  for (auto& t : tasks_) t.promise->stopped = true;
  Collect();
}

void RoutineScheduler::Collect() {
  if (walking_ != 0) return;
  // Releasing a frame runs destructors that may stop or start routines: they only mark while this runs, and
  // the loop picks up what they ended.
  ++walking_;
  while (true) {
    finished_.clear();
    for (auto& t : tasks_) {
      if (t.promise->stopped || t.promise->done) finished_.push_back(t.promise);
    }
    if (finished_.empty()) break;
    // Tasks leave the list before the first Release, so a destructor that calls Stop or Running
    // doesn't reach a freed promise.
    std::erase_if(tasks_, [](const Task& t) { return t.promise->stopped || t.promise->done; });
    // Walked by index because a destructor may call Start, whose reserve can move the storage of
    // finished_.
    for (std::size_t i = 0; i < finished_.size(); ++i) {
      detail::RoutinePromiseBase* p = finished_[i];
      p->stopped = true;
      p->resumePoint = {};
      p->Release();
    }
  }
  finished_.clear();
  --walking_;
}

}  // namespace engine
