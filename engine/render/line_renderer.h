#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/color.h"
#include "engine/render/renderer.h"

namespace engine {

// A polyline drawn through its points, its width blending from start to end.
class LineRenderer final : public ComponentOf<LineRenderer, Renderer> {
 public:
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;

  std::size_t positionCount() const { return positions_.size(); }
  // New points start at the origin; dropping points keeps the first ones.
  void SetPositionCount(std::size_t count) { positions_.resize(count); }
  // An index beyond the count is ignored (logged).
  void SetPosition(std::size_t index, const Vector3& position);
  Vector3 GetPosition(std::size_t index) const {
    return index < positions_.size() ? positions_[index] : Vector3();
  }
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace engine
