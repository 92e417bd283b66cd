#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace engine::detail {

// Originals to copies of one deep copy, and the Ref fields copied along, to be pointed at the copies once the
// whole hierarchy exists.
class CloneMap {
 public:
  std::unordered_map<const Object*, Object*> copies;
  struct NotedRef {
    void* ref;  // null once that Ref was destroyed during the copy
    RefRemapFn remap;
  };
  std::vector<NotedRef> refs;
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
    for (const auto& noted : map_.refs) {
      if (noted.ref != nullptr) noted.remap(noted.ref, map_);
    }
  }

 private:
  CloneMap& map_;
  CloneMap* previous_;
};

}  // namespace engine::detail
