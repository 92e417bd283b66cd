#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;
class World;

// The running routines of one world and the points of the frame where they resume.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes a share of the routine and runs its first step at once. A routine that has started already is
  // refused (logged). `owner` may be null for routines that belong to no component.
  Coroutine Start(detail::RoutinePromiseBase* promise, Component* owner);
  void Stop(Coroutine coroutine);
  void StopOwnedBy(const Component* owner);
  bool Running(std::uint64_t id) const;
  std::size_t runningCount() const;

  void ResumeAfterPhysicsStep();
  void ResumeFrame();
  void ResumeEndOfFrame();
  // Ends every routine (when the world goes away).
  void StopAll();

  // Keeps `count` free frames of every size up to 256 bytes (most routines) on this thread, so a burst of
  // routines past the peak so far, such as the timed returns of a fight's pooled copies, takes nothing from
  // the heap. The storage stays with the thread.
  static void ReserveFrames(std::size_t count);

  std::uint64_t physicsStamp() const { return physicsStamp_; }
  std::uint64_t endOfFrameStamp() const { return endOfFrameStamp_; }

 private:
  struct Task {
    detail::RoutinePromiseBase* promise;
    const Component* owner;
  };
  template <class Due>
  void ResumeWhere(Due due);
  void Collect();

  World& world_;
  std::vector<Task> tasks_;
  std::vector<detail::RoutinePromiseBase*> finished_;
  std::uint64_t nextId_ = 1;
  std::uint64_t physicsStamp_ = 0;
  std::uint64_t endOfFrameStamp_ = 0;
  int walking_ = 0;
};

}  // namespace engine
