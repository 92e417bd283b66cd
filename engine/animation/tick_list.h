#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

// Components that an engine system advances every frame, in the order they registered. Entries are weak, so a
// destroyed component simply drops out; the list is compacted after each walk, never during one, and entries
// added while walking wait for the next walk.
template <class T>
class TickList {
 public:
  void Add(T& item) { items_.push_back(Ref<T>(&item)); }

  template <class Fn>
  void ForEach(Fn&& fn) {
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (T* item = items_[i].get()) fn(*item);
    }
    std::erase_if(items_, [](const Ref<T>& r) { return r.get() == nullptr; });
  }

  std::size_t size() const { return items_.size(); }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace engine
