#pragma once

#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

// Where a widget sits inside its parent's rectangle, in the units of a 1280x720 reference screen that the
// canvas scales to the window. Anchors and pivot are fractions of the parent (0,0 bottom left, 1,1 top
// right); with both anchors at one point the widget has sizeDelta as its size, with anchors apart it
// stretches between them and sizeDelta is added. anchoredPosition moves the pivot from the anchor point.
class RectLayout final : public ComponentOf<RectLayout> {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};

  // One anchor point, a fixed size.
  void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
  }
  // Stretched between two anchors, inset by `inset` on every side.
  void Stretch(Vector2 from, Vector2 to, float inset = 0.0f) {
    anchorMin = from;
    anchorMax = to;
    anchoredPosition = Vector2::zero();
    sizeDelta = Vector2(-2.0f * inset, -2.0f * inset);
    pivot = Vector2(0.5f, 0.5f);
  }
};

// Lays the widgets of its object that have no RectLayout of their own in a grid instead of a stack: rows of
// `columns` cells of `cellSize` (reference units) from the top left, `spacing` apart.
class GridLayout final : public ComponentOf<GridLayout> {
 public:
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing;
  int columns = 1;
};

}  // namespace engine
