#pragma once

#include <utility>
#include <vector>

#include "engine/physics/shape.h"

namespace engine {

// Sweep and prune along x: finds the pairs whose bounds overlap without testing every pair.
class Broadphase {
 public:
  // Pairs (i, j) with i < j of entries whose bounds overlap, sorted, so callers see them in a fixed order.
  void FindPairs(const std::vector<Aabb>& bounds, std::vector<std::pair<int, int>>& pairs);

 private:
  std::vector<int> order_;  // kept between steps to reuse its storage
};

}  // namespace engine
