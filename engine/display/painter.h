#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/color.h"

namespace engine::display {

// A rectangle on the screen in pixels, from the bottom-left corner (the engine's screen points).
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// Where a text sits in its rectangle: -1 left or bottom, 0 centre, 1 right or top.
struct TextAlign {
  int horizontal = -1;
  int vertical = 1;
};

// The fonts the client looks for, first found wins: Debian's fonts-nanum, then fonts-noto-cjk.
std::vector<std::filesystem::path> DefaultFontFiles();
constexpr const char* kFontPackages = "fonts-nanum (or fonts-noto-cjk)";

// Draws on one SDL renderer: rectangles, circles, triangles and texts, all in screen points (bottom-left
// origin). Rendered texts are kept in a small cache, so a frame that shows the texts of the last one renders
// no glyphs.
class Painter {
 public:
  Painter(SDL_Renderer* renderer, std::filesystem::path fontFile);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Opens the font once at a probe size; false with `error` naming the file and the package when it fails.
  bool CheckFont(std::string& error);

  void SetScreenHeight(int height) { screenHeight_ = height; }
  void Clear(const Color& color);
  void FillRect(const ScreenRect& rect, const Color& color);
  void OutlineRect(const ScreenRect& rect, const Color& color);
  void FillCircle(Vector2 center, float radius, const Color& color);
  void FillRects(const std::vector<SDL_Rect>& rects, const Color& color);
  // A rectangle in SDL's own coordinates (top-left origin).
  void FillSdlRect(const SDL_Rect& rect, const SDL_Color& color);
  // Pixel size of `text` at `size`, without drawing it.
  Vector2 MeasureText(std::string_view text, int size);
  void DrawText(std::string_view text, int size, const Color& color, const ScreenRect& rect, TextAlign align);
  // A picture's placeholder: a rectangle in the name's own colour with the name's initials.
  void Placeholder(std::string_view name, const Color& tint, const ScreenRect& rect);
  static Color NameColor(std::string_view name);

  // Triangles in SDL's own coordinates (top-left origin), drawn in one call; blended only when asked, as
  // the software renderer blends a triangle through a scratch surface of its size.
  void Triangles(const SDL_Vertex* vertices, int count, bool blend);
  void NextFrame() { ++frame_; }

 private:
  struct CachedText {
    std::uint64_t hash = 0;
    int size = 0;
    int wrap = 0;  // line width in pixels the text was broken at, 0 for one line
    std::string text;
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    std::uint64_t lastUsed = 0;
  };
  static constexpr int kSets = 128;
  static constexpr int kWays = 4;
  static constexpr int kMinFontSize = 6;
  static constexpr int kMaxFontSize = 160;

  SDL_Rect ToSdl(const ScreenRect& rect) const;
  TTF_Font* Font(int size);
  CachedText* Text(std::string_view text, int size, int wrap = 0);

  SDL_Renderer* renderer_;
  std::filesystem::path fontFile_;
  int screenHeight_ = 0;
  std::uint64_t frame_ = 1;
  std::array<TTF_Font*, kMaxFontSize + 1> fonts_{};
  std::array<CachedText, kSets * kWays> texts_;
  std::vector<SDL_Rect> spans_;
};

}  // namespace engine::display
