#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Components that an engine system advances every frame, in the order they registered. Entries are weak, so a
// destroyed component simply drops out; the list is compacted after each walk, never during one, and entries
// added while walking wait for the next walk. (Plain slot checks rather than Ref, so that copying objects
// never re-points an entry at a copy.)
template <class T>
class TickList {
 public:
  void Add(T& item) {
    // Room for a busy map's worth from the first entry on, so a list that reaches a new high mid-match does not
    // grow then.
    if (items_.capacity() == 0) items_.reserve(kFirstRoom);
    const Object& o = item;
    items_.push_back({&item, o.slot(), o.generation()});
  }

  template <class Fn>
  void ForEach(Fn&& fn) {
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (T* item = items_[i].get()) fn(*item);
    }
    std::erase_if(items_, [](const Entry& e) { return e.get() == nullptr; });
  }

  std::size_t size() const { return items_.size(); }
  static constexpr std::size_t kFirstRoom = 256;

 private:
  struct Entry {
    T* item;
    const detail::ObjectSlot* slot;
    std::uint32_t generation;
    T* get() const {
      return slot != nullptr && slot->generation.load(std::memory_order_relaxed) == generation ? item
                                                                                               : nullptr;
    }
  };
  std::vector<Entry> items_;
};

}  // namespace engine
