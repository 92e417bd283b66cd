/*
 * Sorts the boxes by their lowest x, then tests each one only against those that start before it
 * ends.
 */
#include "engine/physics/broadphase.h"

#include <algorithm>

namespace engine {

void Broadphase::FindPairs(const std::vector<Aabb>& bounds, std::vector<std::pair<int, int>>& pairs) {
  pairs.clear();
  const int n = static_cast<int>(bounds.size());
  order_.resize(n);
  for (int i = 0; i < n; ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    return bounds[a].min.x != bounds[b].min.x ? bounds[a].min.x < bounds[b].min.x : a < b;
  });
  for (int i = 0; i < n; ++i) {
    const Aabb& a = bounds[order_[i]];
    for (int j = i + 1; j < n; ++j) {
      const Aabb& b = bounds[order_[j]];
      // Later boxes start at least as far along x, so none of them can reach this one either.
      if (b.min.x > a.max.x) break;
      if (a.Overlaps(b)) pairs.emplace_back(std::min(order_[i], order_[j]), std::max(order_[i], order_[j]));
    }
  }
  std::sort(pairs.begin(), pairs.end());
}

}  // namespace engine
