#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

// The listeners of a widget event (a click, a value change). Listeners bound to a component through
// AddListener(component, &Type::Method) are held weakly and skipped once it is destroyed, so a panel that
// outlives its controller never calls into freed memory. Listeners added or removed by a listener take
// effect from the next Invoke.
template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  template <class T>
  void AddListener(T* target, void (T::*method)(Args...)) {
    Ref<T> ref(target);
    listeners_.push_back([ref, method](Args... args) {
      if (T* t = ref.get()) (t->*method)(args...);
    });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) {
      if (l) l(args...);
    }
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace engine
