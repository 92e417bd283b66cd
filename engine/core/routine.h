#pragma once

#include <coroutine>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/frame_pool.h"

namespace engine {

class World;

namespace detail {

enum class WaitKind : std::uint8_t {
  None,
  NextFrame,
  Seconds,
  SecondsRealtime,
  PhysicsStep,
  EndOfFrame,
  Until
};

using WaitPredicate = bool (*)(void* state);

// State shared by every routine of a nested chain; the wait fields are used on the chain's root only.
struct RoutinePromiseBase {
  int refs = 0;
  RoutinePromiseBase* root = nullptr;  // set when the routine starts (the root of a chain is its own root)
  std::coroutine_handle<> self;
  std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
  bool done = false;

  World* world = nullptr;
  std::uint64_t id = 0;
  bool stopped = false;
  std::coroutine_handle<> resumePoint;  // the innermost routine of the chain, where it waits
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  std::uint64_t stamp = 0;
  WaitPredicate predicate = nullptr;
  void* predicateState = nullptr;

  // Coroutine frames come from the frame pool (the compiler passes the frame size to both).
  static void* operator new(std::size_t size) { return AllocateFrame(size); }
  static void operator delete(void* frame, std::size_t size) noexcept { FreeFrame(frame, size); }

  void AddRef() { ++refs; }
  void Release() {
    if (--refs == 0) self.destroy();
  }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      RoutinePromiseBase& p = h.promise();
      p.done = true;
      if (p.continuation) return p.continuation;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception();
};

// Registers the chain's wait; the scheduler resumes `where` when it is over. A stopped routine registers
// nothing and so is never resumed.
void Suspend(RoutinePromiseBase& promise, std::coroutine_handle<> where, WaitKind kind, double value,
             WaitPredicate predicate = nullptr, void* state = nullptr);
bool RoutineRunning(World* world, std::uint64_t id);

struct WaitAwaiter {
  WaitKind kind;
  double value = 0.0;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(h.promise(), h, kind, value);
  }
  void await_resume() const noexcept {}
};

template <class F>
struct UntilAwaiter {
  F predicate;
  bool invert = false;
  bool Holds() { return static_cast<bool>(predicate()) != invert; }
  bool await_ready() { return Holds(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    Suspend(
        h.promise(), h, WaitKind::Until, 0.0, [](void* s) { return static_cast<UntilAwaiter*>(s)->Holds(); },
        this);
  }
  void await_resume() const noexcept {}
};

template <class T>
struct ValuePromise : RoutinePromiseBase {
  std::optional<T> last;
  template <class U>
  WaitAwaiter yield_value(U&& value) {
    last = std::forward<U>(value);
    return {WaitKind::NextFrame};
  }
};
template <>
struct ValuePromise<void> : RoutinePromiseBase {};

}  // namespace detail

// Handle of a started routine (for StopCoroutine, or to wait for it with co_await).
struct Coroutine {
  World* world = nullptr;
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool running() const { return id != 0 && detail::RoutineRunning(world, id); }

  struct Awaiter {
    World* world;
    std::uint64_t id;
    bool Over() const { return !detail::RoutineRunning(world, id); }
    bool await_ready() const { return Over(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      detail::Suspend(
          h.promise(), h, detail::WaitKind::Until, 0.0,
          [](void* s) { return static_cast<Awaiter*>(s)->Over(); }, this);
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{world, id}; }
};

// A waiting routine (C++20 coroutine). It starts suspended and does nothing until a component starts it
// (Component::StartCoroutine, which runs its first step at once) or another routine awaits it
// (`co_await routine` runs it to its end and gives its last yielded value). `co_yield value` hands out a
// value and waits one frame; the last one stays readable through Last().
template <class T = void>
class [[nodiscard]] Routine {
 public:
  struct promise_type : detail::ValuePromise<T> {
    Routine get_return_object() {
      this->self = std::coroutine_handle<promise_type>::from_promise(*this);
      return Routine(this);
    }
    void return_void() const noexcept {}
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return p_ != nullptr; }
  bool started() const { return p_ != nullptr && p_->root != nullptr; }
  bool done() const { return p_ != nullptr && p_->done; }

  // The last value handed out with co_yield (a default value before the first one).
  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  const U& Last() const {
    static const U kNone{};
    return p_ != nullptr && p_->last ? *p_->last : kNone;
  }
  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  bool HasValue() const {
    return p_ != nullptr && p_->last.has_value();
  }

  detail::RoutinePromiseBase* promise() const { return p_; }

  struct Awaiter {
    promise_type* child;
    explicit Awaiter(promise_type* c) : child(c) {
      if (child) child->AddRef();
    }
    Awaiter(const Awaiter&) = delete;
    ~Awaiter() {
      if (child) child->Release();
    }
    bool await_ready() const { return child == nullptr || child->done; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) {
      detail::RoutinePromiseBase& parent = caller.promise();
      if (child->root != nullptr) {
        // Already running on its own: wait until it ends.
        detail::Suspend(
            parent, caller, detail::WaitKind::Until, 0.0,
            [](void* s) { return static_cast<promise_type*>(s)->done; }, child);
        return std::noop_coroutine();
      }
      child->root = parent.root;
      child->world = parent.world;
      child->continuation = caller;
      return child->self;
    }
    auto await_resume() const {
      if constexpr (!std::is_void_v<T>) {
        return child != nullptr && child->last ? *child->last : T{};
      }
    }
  };
  Awaiter operator co_await() const& { return Awaiter(p_); }

 private:
  explicit Routine(promise_type* p) : p_(p) { p_->AddRef(); }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  promise_type* p_ = nullptr;
};

// Awaitables.
inline detail::WaitAwaiter NextFrame() {
  return {detail::WaitKind::NextFrame};
}
// Scene time: slows and stops with Time::timeScale.
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
  return {detail::WaitKind::Seconds, seconds};
}
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return {detail::WaitKind::SecondsRealtime, seconds};
}
inline detail::WaitAwaiter WaitForPhysicsStep() {
  return {detail::WaitKind::PhysicsStep};
}
inline detail::WaitAwaiter WaitForEndOfFrame() {
  return {detail::WaitKind::EndOfFrame};
}
// Continues at once when the predicate already holds, else checks it once per frame after OnUpdate.
template <class F>
detail::UntilAwaiter<std::decay_t<F>> WaitUntil(F&& predicate) {
  return {std::forward<F>(predicate), false};
}
template <class F>
detail::UntilAwaiter<std::decay_t<F>> WaitWhile(F&& predicate) {
  return {std::forward<F>(predicate), true};
}

}  // namespace engine
