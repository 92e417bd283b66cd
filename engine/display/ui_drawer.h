#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/display/painter.h"
#include "engine/input/joystick.h"
#include "engine/ui/input_field.h"

namespace engine {
class Canvas;
class Component;
class GameObject;
class GridLayout;
class InputField;
class Joystick;
class Transform;
}  // namespace engine

namespace engine::display {

// The width and height the scenes' layouts are made for; a canvas scales it to fit the window.
inline constexpr float kReferenceWidth = 1280.0f;
inline constexpr float kReferenceHeight = 720.0f;

// Lays out and draws the canvases (lowest sortingOrder first) and notes, in drawing order, every widget a
// pointer can reach and the rectangle it was drawn in.
class UiDrawer {
 public:
  struct Target {
    ScreenRect rect;
    Ref<Component> widget;  // a Selectable, or a Joystick for its touch zone
    bool joystick = false;
  };
  struct Placed {
    const GameObject* object;
    ScreenRect rect;
  };

  explicit UiDrawer(Painter& painter);

  void Draw(const std::vector<Canvas*>& canvases, float width, float height);

  // The top-most interactable widget at `point`, else the top-most joystick zone there; nullptr for none.
  const Target* Hit(Vector2 point) const;
  // Where `object` was drawn in the last frame, if it was.
  const ScreenRect* RectOf(const GameObject& object) const;
  const std::vector<Target>& targets() const { return targets_; }

  // The field that takes typed text, and the text being composed by the input method.
  void SetFocus(InputField* field) { focus_ = field; }
  InputField* focus() const { return focus_.get(); }
  void SetComposition(std::string text) { composition_ = std::move(text); }

 private:
  void LayoutChildren(Transform& parent, const ScreenRect& rect);
  ScreenRect RectFor(GameObject& object, const ScreenRect& parent, int slot, int slots) const;
  ScreenRect GridCell(const GridLayout& grid, const ScreenRect& parent, int slot) const;
  void DrawWidget(GameObject& object, const ScreenRect& rect);
  int FontPixels(int size) const;

  Painter& painter_;
  float scale_ = 1.0f;
  std::vector<Canvas*> order_;
  std::vector<Target> targets_;
  std::vector<Placed> placed_;
  std::string scratch_;
  std::string composition_;
  Ref<InputField> focus_;
};

}  // namespace engine::display
