/*
 * Lays out the canvases' widget trees in screen pixels, with y growing upwards, and paints them
 * through the painter. Draw visits the canvases in sortingOrder, and LayoutChildren then walks
 * each tree depth first, placing a child with RectFor or GridCell before DrawWidget paints it, so
 * children cover their parents. The same walk records rectangles in placed_ and interactive areas
 * in targets_, which RectOf and Hit read afterwards. Those two therefore answer for the latest
 * Draw, and the pointers they return last only until the next one clears the lists.
 */
#include "engine/display/ui_drawer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine::display {

namespace {

// A widget draws something of its own; an object with none of these is a container that fills its parent.
bool IsWidget(const GameObject& go) {
  return go.GetComponent<Graphic>() != nullptr || go.GetComponent<Selectable>() != nullptr ||
         go.GetComponent<Joystick>() != nullptr;
}

// Reads the anchor as a cell in rows of three, counted from the top left: value 5 gives 5 % 3 - 1
// = 1 across and 1 - 5 / 3 = 0 down, the right end of the middle row. The order of the enumerators
// must keep to this grid.
TextAlign AlignOf(Text::Anchor a) {
  const int i = static_cast<int>(a);
  return TextAlign{i % 3 - 1, 1 - i / 3};
}

// The text without rich-text tags such as <color=#fff> and </b>.
void StripTags(const std::string& text, std::string& out) {
  // The output is emptied before the input is read, so the two must not be the same string.
  out.clear();
  bool inTag = false;
  for (char c : text) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>' && inTag) {
      inTag = false;
    } else if (!inTag) {
      out.push_back(c);
    }
  }
  if (inTag) out = text;  // a lone '<' was no tag
}

Color Mul(const Color& a, const Color& b) {
  return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

}  // namespace

// The reserved sizes of targets_ and placed_ also act as limits, since DrawWidget adds to them
// only while there is spare capacity. order_ and scratch_ may grow beyond theirs.
UiDrawer::UiDrawer(Painter& painter) : painter_(painter) {
  targets_.reserve(256);
  placed_.reserve(1024);
  order_.reserve(16);
  scratch_.reserve(256);
}

// Scales a font size to whole pixels, rounding to nearest; a size of zero or less counts as 14. At
// scale 0.5, size 10 gives 5.5, cut to 5 and then raised to the minimum of 6.
int UiDrawer::FontPixels(int size) const {
  return std::max(6, static_cast<int>(static_cast<float>(size > 0 ? size : 14) * scale_ + 0.5f));
}

void UiDrawer::Draw(const std::vector<Canvas*>& canvases, float width, float height) {
  targets_.clear();
  placed_.clear();
  // The smaller ratio wins, so a layout made for the reference size fits in both directions. The
  // lower bound keeps scale_ above zero for the divisions in DrawWidget.
  scale_ = std::max(0.01f, std::min(width / kReferenceWidth, height / kReferenceHeight));
  // Insertion sort: stable without the heap buffer std::stable_sort takes.
  order_.clear();
  for (Canvas* canvas : canvases) {
    // Only a strictly greater order is stepped over, so equal canvases keep their incoming order:
    // a third canvas of order 0 after 0 and 5 lands between them.
    auto at = order_.end();
    while (at != order_.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
    order_.insert(at, canvas);
  }
  const ScreenRect screen{0.0f, 0.0f, width, height};
  for (Canvas* canvas : order_) {
    // A canvas inside another is drawn with its parent's tree.
    Transform* parent = canvas->transform().parent();
    // The search starts at the parent because one starting at the canvas itself could find that
    // same canvas.
    if (parent != nullptr && parent->gameObject().GetComponentInParent<Canvas>() != nullptr) continue;
    // A canvas on a placed widget covers that widget's rectangle, else the whole screen.
    const ScreenRect r = RectFor(canvas->gameObject(), screen, 0, 0);
    DrawWidget(canvas->gameObject(), r);
    LayoutChildren(canvas->transform(), r);
  }
}

// Places an object inside its parent by its RectLayout, else as a stacked row, else over the whole
// parent. The slot arguments matter only for rows; Draw passes zero slots so that a canvas without
// a layout takes the screen.
ScreenRect UiDrawer::RectFor(GameObject& go, const ScreenRect& parent, int slot, int slots) const {
  const Vector3 scale = go.transform().localScale();
  ScreenRect r;
  if (const auto* layout = go.GetComponent<RectLayout>()) {
    const float minX = parent.x + layout->anchorMin.x * parent.w;
    const float maxX = parent.x + layout->anchorMax.x * parent.w;
    const float minY = parent.y + layout->anchorMin.y * parent.h;
    const float maxY = parent.y + layout->anchorMax.y * parent.h;
    // The anchors span a part of the parent and sizeDelta is added to it. At scale 1 in a parent
    // 800 wide, anchors 0 and 1 with a delta of -20 give 780, while both anchors at 0.5 with a
    // delta of 200 give 200.
    r.w = std::max(0.0f, maxX - minX + layout->sizeDelta.x * scale_);
    r.h = std::max(0.0f, maxY - minY + layout->sizeDelta.y * scale_);
    const float pivotX = minX + (maxX - minX) * layout->pivot.x + layout->anchoredPosition.x * scale_;
    const float pivotY = minY + (maxY - minY) * layout->pivot.y + layout->anchoredPosition.y * scale_;
    // The pivot is a fraction of the widget's own size, so this puts that point of the widget on
    // the computed position: with pivotX 410 and width 200, pivot 0 starts at 410 and pivot 1 at
    // 210.
    r.x = pivotX - layout->pivot.x * r.w;
    r.y = pivotY - layout->pivot.y * r.h;
  } else if (!IsWidget(go) || slots <= 0) {
    r = parent;
  } else {
    // Widgets nobody placed are stacked from the top of their parent, one row each.
    const float row = std::min(parent.h / static_cast<float>(slots), 44.0f * scale_);
    r = ScreenRect{parent.x, parent.y + parent.h - row * static_cast<float>(slot + 1), parent.w, row};
  }
  // A panel scaled down (a menu animating shut) shrinks about its centre.
  const Vector2 c = r.center();
  // A negative scale counts as zero, giving an empty rectangle that LayoutChildren skips along
  // with everything below it.
  r.w *= std::max(0.0f, scale.x);
  r.h *= std::max(0.0f, scale.y);
  r.x = c.x - r.w * 0.5f;
  r.y = c.y - r.h * 0.5f;
  return r;
}

// Fills the grid row by row from the top left: with 3 columns, slot 5 is column 2 of row 1. At
// least one column is assumed, which avoids dividing by zero. Cells keep their size even if they
// run past the parent, and the child's localScale is not applied.
ScreenRect UiDrawer::GridCell(const GridLayout& grid, const ScreenRect& parent, int slot) const {
  const int columns = std::max(1, grid.columns);
  const float column = static_cast<float>(slot % columns);
  const float row = static_cast<float>(slot / columns);
  const float w = grid.cellSize.x * scale_;
  const float h = grid.cellSize.y * scale_;
  return ScreenRect{parent.x + column * (w + grid.spacing.x * scale_),
                    parent.y + parent.h - h - row * (h + grid.spacing.y * scale_), w, h};
}

void UiDrawer::LayoutChildren(Transform& parent, const ScreenRect& rect) {
  // The stacked children are counted first because RectFor needs the total to choose a row height
  // that fits them.
  int slots = 0;
  for (std::size_t i = 0; i < parent.childCount(); ++i) {
    GameObject& child = parent.GetChild(i)->gameObject();
    if (child.activeSelf() && child.GetComponent<RectLayout>() == nullptr && IsWidget(child)) ++slots;
  }
  const auto* grid = parent.gameObject().GetComponent<GridLayout>();
  int slot = 0;
  for (std::size_t i = 0; i < parent.childCount(); ++i) {
    GameObject& child = parent.GetChild(i)->gameObject();
    if (!child.activeSelf() || child.GetComponent<Canvas>() != nullptr) continue;
    const bool stacked = child.GetComponent<RectLayout>() == nullptr && IsWidget(child);
    const ScreenRect r =
        stacked && grid != nullptr ? GridCell(*grid, rect, slot) : RectFor(child, rect, slot, slots);
    // The slot is used up before the empty check below, so a widget shrunk to nothing keeps its
    // row and its siblings stay put.
    if (stacked) ++slot;
    if (r.w <= 0.0f || r.h <= 0.0f) continue;
    DrawWidget(child, r);
    LayoutChildren(child.transform(), r);
  }
}

// Paints whatever components the object has, in a fixed order: image first, then the controls,
// then text, so a label stays readable over its control's fill. Controls that accept input are
// noted with their area for Hit.
void UiDrawer::DrawWidget(GameObject& go, const ScreenRect& rect) {
  // Once the list is full, further widgets are still painted but RectOf cannot find them. Never
  // growing it also avoids an allocation during the frame.
  if (placed_.size() < placed_.capacity()) placed_.push_back(Placed{&go, rect});
  const auto* image = go.GetComponent<Image>();
  if (image != nullptr && image->enabled()) {
    ScreenRect r = rect;
    // Only the painted copy is cut, from the left edge or from the bottom; children and input
    // still use the full rectangle.
    if (image->type == Image::Type::Filled) {
      if (image->fillMethod == Image::FillMethod::Horizontal) {
        r.w *= image->fillAmount();
      } else {
        r.h *= image->fillAmount();
      }
    }
    if (image->sprite != nullptr) {
      painter_.Placeholder(image->sprite->name, image->color, r);
    } else if (image->color == Color::white()) {
      // A picture nobody gave a sprite or a colour stands for a missing asset: it shows its object's name.
      painter_.Placeholder(go.name, image->color, r);
    } else {
      painter_.FillRect(r, image->color);
    }
  }
  auto note = [&](Component& widget, const ScreenRect& r, bool joystick) {
    if (targets_.size() < targets_.capacity())
      targets_.push_back(Target{r, Ref<Component>(&widget), joystick});
  };
  if (auto* slider = go.GetComponent<Slider>(); slider != nullptr && slider->enabled()) {
    painter_.FillRect(rect, Color(0.1f, 0.1f, 0.12f, 0.8f));
    ScreenRect fill = rect;
    fill.w *= slider->normalizedValue();
    // The image's colour tints the bar by multiplication, so a white image leaves the green
    // unchanged.
    painter_.FillRect(
        fill, image != nullptr ? Mul(image->color, Color(0.3f, 0.9f, 0.35f)) : Color(0.3f, 0.9f, 0.35f));
    if (slider->IsInteractable()) note(*slider, rect, false);
  }
  if (auto* toggle = go.GetComponent<Toggle>(); toggle != nullptr && toggle->enabled()) {
    const float side = std::min(rect.w, rect.h) * 0.8f;
    const ScreenRect box{rect.x + 4.0f, rect.y + (rect.h - side) / 2, side, side};
    painter_.FillRect(box, Color(0.95f, 0.95f, 0.95f, 0.9f));
    if (toggle->isOn()) {
      painter_.FillRect(ScreenRect{box.x + side * 0.2f, box.y + side * 0.2f, side * 0.6f, side * 0.6f},
                        Color(0.2f, 0.6f, 0.25f));
    }
    // The whole rectangle takes the press, not just the box, so a label beside the box works too.
    if (toggle->IsInteractable()) note(*toggle, rect, false);
  }
  if (auto* field = go.GetComponent<InputField>(); field != nullptr && field->enabled()) {
    const bool focused = focus_.get() == field;
    painter_.FillRect(rect, Color(0.97f, 0.97f, 0.97f, 0.95f));
    painter_.OutlineRect(rect, focused ? Color(0.2f, 0.5f, 1.0f) : Color(0.4f, 0.4f, 0.4f));
    scratch_.clear();
    if (field->contentType == InputField::ContentType::Password ||
        field->contentType == InputField::ContentType::Pin) {
      for (char c : field->text()) {
        // UTF-8 continuation bytes have 10 as their top bits and are skipped, giving one star per
        // code point: a two-byte letter shows one star, not two.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) scratch_.push_back('*');
      }
    } else {
      scratch_ = field->text();
    }
    if (focused) {
      scratch_ += composition_;
      scratch_.push_back('|');
    }
    const ScreenRect inner{rect.x + 6.0f, rect.y, rect.w - 12.0f, rect.h};
    // FontPixels multiplies by scale_ again, so the height is divided by it first: a field 40
    // pixels high at scale 2 asks for size 10 and gets 20 pixels, half its height.
    painter_.DrawText(scratch_, FontPixels(static_cast<int>(rect.h / scale_ * 0.5f)), Color(0.1f, 0.1f, 0.1f),
                      inner, TextAlign{-1, 0});
    if (field->IsInteractable()) note(*field, rect, false);
  }
  if (auto* dropdown = go.GetComponent<Dropdown>(); dropdown != nullptr && dropdown->enabled()) {
    painter_.FillRect(rect, Color(0.9f, 0.9f, 0.9f, 0.95f));
    const auto& options = dropdown->options();
    // With no options the upper bound of the clamp would be -1, below its lower bound, which
    // std::clamp does not allow.
    if (!options.empty()) {
      const auto index =
          static_cast<std::size_t>(std::clamp(dropdown->value(), 0, static_cast<int>(options.size()) - 1));
      painter_.DrawText(options[index].text, FontPixels(static_cast<int>(rect.h / scale_ * 0.5f)),
                        Color(0.1f, 0.1f, 0.1f), ScreenRect{rect.x + 6.0f, rect.y, rect.w - 12.0f, rect.h},
                        TextAlign{-1, 0});
    }
    if (dropdown->IsInteractable()) note(*dropdown, rect, false);
  }
  if (auto* button = go.GetComponent<Button>(); button != nullptr && button->IsInteractable()) {
    note(*button, rect, false);
  }
  if (auto* text = go.GetComponent<Text>(); text != nullptr && text->enabled() && !text->text.empty()) {
    if (text->supportRichText) {
      StripTags(text->text, scratch_);
    } else {
      scratch_ = text->text;
    }
    painter_.DrawText(scratch_, FontPixels(text->fontSize), text->color, rect, AlignOf(text->alignment));
  }
  // Drawing also writes to the stick: with a RectLayout its radius, and for a fixed stick its
  // centre, are set anew on each pass. Without one the stick keeps its own values.
  if (auto* stick = go.GetComponent<Joystick>(); stick != nullptr && stick->isActiveAndEnabled()) {
    auto* floating = dynamic_cast<FloatingJoystick*>(stick);
    if (go.GetComponent<RectLayout>() != nullptr) {
      // A placed stick takes its centre and size from its rectangle; a floating one is placed where touched.
      stick->radius = std::max(1.0f, std::min(rect.w, rect.h) * (floating != nullptr ? 0.1f : 0.5f));
      if (floating == nullptr) stick->screenCenter = rect.center();
    }
    if (floating == nullptr || floating->backgroundVisible()) {
      painter_.FillCircle(stick->screenCenter, stick->radius, Color(1, 1, 1, 0.22f));
      const Vector2 handle = stick->screenCenter + stick->Direction() * (stick->radius * stick->handleRange);
      painter_.FillCircle(handle, stick->radius * 0.45f, Color(1, 1, 1, 0.6f));
    }
    // A floating stick can be touched anywhere in its rectangle. A fixed one gets a square
    // somewhat larger than its disc: radius 50 gives a reach of 70, so 140 a side.
    ScreenRect zone = rect;
    if (floating == nullptr) {
      const float reach = stick->radius * 1.4f;
      zone = ScreenRect{stick->screenCenter.x - reach, stick->screenCenter.y - reach, 2 * reach, 2 * reach};
    }
    note(*stick, zone, true);
  }
}

// Searches backwards so that the widget painted last, on top, wins. Joysticks wait for a second
// pass because their zones can be large and would otherwise take presses meant for a button
// beneath them. Returns null when nothing is hit.
const UiDrawer::Target* UiDrawer::Hit(Vector2 point) const {
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (!it->joystick && it->widget && it->rect.Contains(point)) return &*it;
  }
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (it->joystick && it->widget && it->rect.Contains(point)) return &*it;
  }
  return nullptr;
}

// Returns null for an object the latest Draw did not record, such as an inactive one or one with
// an empty rectangle under its parent. The stored pointer is only compared here, not followed.
const ScreenRect* UiDrawer::RectOf(const GameObject& object) const {
  for (const Placed& p : placed_) {
    if (p.object == &object) return &p.rect;
  }
  return nullptr;
}

}  // namespace engine::display
