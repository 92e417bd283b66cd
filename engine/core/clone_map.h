#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine::detail {

// Originals to copies of one deep copy, and the Ref fields copied along, to be pointed at the copies once the
// whole hierarchy exists. Flat lists, so a map kept from one copy to the next allocates nothing.
class CloneMap {
 public:
  void Clear() {
    copies_.clear();
    refs.clear();
  }
  // Each original once, while the copy is made; then Seal before the first Find.
  void Add(const Object* original, Object* copy) { copies_.emplace_back(original, copy); }
  void Seal() { std::sort(copies_.begin(), copies_.end()); }
  Object* Find(const Object* original) const {
    auto it = std::lower_bound(copies_.begin(), copies_.end(),
                               std::pair<const Object*, Object*>(original, nullptr));
    return it != copies_.end() && it->first == original ? it->second : nullptr;
  }

  struct NotedRef {
    void* ref;  // null once that Ref was destroyed during the copy
    RefRemapFn remap;
  };
  std::vector<NotedRef> refs;

 private:
  std::vector<std::pair<const Object*, Object*>> copies_;
};

// Notes the Refs copied while it lives, then points those aimed inside the copied hierarchy at the copies.
class CloneScope {
 public:
  explicit CloneScope(CloneMap& map) : map_(map), previous_(tCloneInProgress) { tCloneInProgress = &map; }
  ~CloneScope() { tCloneInProgress = previous_; }
  CloneScope(const CloneScope&) = delete;
  CloneScope& operator=(const CloneScope&) = delete;

  void Remap() {
    tCloneInProgress = previous_;
    map_.Seal();
    for (const auto& noted : map_.refs) {
      if (noted.ref != nullptr) noted.remap(noted.ref, map_);
    }
  }

 private:
  CloneMap& map_;
  CloneMap* previous_;
};

}  // namespace engine::detail
