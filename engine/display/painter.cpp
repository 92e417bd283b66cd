/*
 * Draws shapes and texts given in bottom-left screen points through an SDL renderer, whose rows
 * run from the top. The flip uses the stored screen height, so that has to be set before drawing
 * in screen points. Texts go through a cache of white textures: text, size and wrap width hash to
 * a set of four slots, and a miss renders into the slot used longest ago. The frame counter gives
 * that age, so it has to advance with the frames. Fonts are opened on first use, one per size, and
 * kept until the painter goes.
 */
#include "engine/display/painter.h"

#include <algorithm>
#include <cmath>

namespace engine::display {

namespace {

// The size goes in first, so one text at two sizes gets two hashes. Bytes are taken as unsigned,
// so UTF-8 text hashes alike whether char is signed or not.
std::uint64_t Hash(std::string_view text, int size) {
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(size);
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5, so 128. The clamp comes first, as a value
// above 1 would not fit the byte.
Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdlColor(const Color& c) {
  return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

}  // namespace

std::vector<std::filesystem::path> DefaultFontFiles() {
  return {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
}

Painter::Painter(SDL_Renderer* renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
  spans_.reserve(4096);
  // Room for the usual label in every slot, so replacing a cached text takes no heap memory.
  for (CachedText& t : texts_) t.text.reserve(64);
}

// Has to run while the renderer and SDL_ttf are still up, since it hands textures and fonts back
// to them.
Painter::~Painter() {
  for (CachedText& t : texts_) {
    if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
  }
  for (TTF_Font* f : fonts_) {
    if (f != nullptr) TTF_CloseFont(f);
  }
}

bool Painter::CheckFont(std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(fontFile_, ec)) {
    error =
        "the font file " + fontFile_.string() + " is missing; install the Debian package " + kFontPackages;
    return false;
  }
  if (Font(16) == nullptr) {
    error = "cannot open the font file " + fontFile_.string() + " (" + TTF_GetError() +
            "); it comes with the Debian package " + kFontPackages;
    return false;
  }
  return true;
}

// Null when the font cannot be opened; the slot then stays null, so the next call tries again. The
// clamp also keeps the index inside the array.
TTF_Font* Painter::Font(int size) {
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  TTF_Font*& font = fonts_[static_cast<std::size_t>(size)];
  if (font == nullptr) font = TTF_OpenFont(fontFile_.string().c_str(), size);
  return font;
}

// Floors the edges, not the sizes, so rectangles that share an edge meet without a gap. With a
// screen height of 720, {10, 20, 30.5, 40} has the edges 10, 40, 660 and 700 and becomes {10, 660,
// 30, 40}.
SDL_Rect Painter::ToSdl(const ScreenRect& r) const {
  const int x0 = static_cast<int>(std::floor(r.x));
  const int x1 = static_cast<int>(std::floor(r.x + r.w));
  const int top = static_cast<int>(std::floor(static_cast<float>(screenHeight_) - (r.y + r.h)));
  const int bottom = static_cast<int>(std::floor(static_cast<float>(screenHeight_) - r.y));
  return SDL_Rect{x0, top, x1 - x0, bottom - top};
}

void Painter::Clear(const Color& color) {
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
}

void Painter::FillRect(const ScreenRect& rect, const Color& color) {
  if (color.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_Rect r = ToSdl(rect);
  SDL_RenderFillRect(renderer_, &r);
}

void Painter::OutlineRect(const ScreenRect& rect, const Color& color) {
  if (color.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_Rect r = ToSdl(rect);
  SDL_RenderDrawRect(renderer_, &r);
}

void Painter::FillCircle(Vector2 center, float radius, const Color& color) {
  if (radius <= 0.0f || color.a <= 0.0f) return;
  // One span per row: the software renderer blends rectangles in place, triangles through scratch surfaces.
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const float cy = static_cast<float>(screenHeight_) - center.y;
  const int top = static_cast<int>(std::floor(cy - radius));
  const int bottom = static_cast<int>(std::ceil(cy + radius));
  spans_.clear();
  for (int y = top; y < bottom; ++y) {
    // The row is sampled at its middle. For radius 2 and cy 50, row 48 has dy = -1.5 and dx =
    // sqrt(1.75), about 1.32; with center.x at 10 the span runs from 9 to 11.
    const float dy = (static_cast<float>(y) + 0.5f) - cy;
    const float half = radius * radius - dy * dy;
    if (half <= 0.0f) continue;
    const float dx = std::sqrt(half);
    const int x0 = static_cast<int>(std::lround(center.x - dx));
    const int x1 = static_cast<int>(std::lround(center.x + dx));
    // Rows beyond the reserved room are left out, so drawing a circle does not allocate here.
    if (x1 > x0 && spans_.size() < spans_.capacity()) spans_.push_back(SDL_Rect{x0, y, x1 - x0, 1});
  }
  SDL_RenderFillRects(renderer_, spans_.data(), static_cast<int>(spans_.size()));
}

void Painter::FillRects(const std::vector<SDL_Rect>& rects, const Color& color) {
  if (rects.empty() || color.a <= 0.0f) return;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
}

void Painter::FillSdlRect(const SDL_Rect& rect, const SDL_Color& c) {
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(renderer_, &rect);
}

// `count` is the number of vertices, three to a triangle; the colours come from the vertices.
void Painter::Triangles(const SDL_Vertex* vertices, int count, bool blend) {
  if (count <= 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(renderer_, nullptr, vertices, count, nullptr, 0);
}

// Null for an empty text, or when the font, the rendering or the texture fails. The result points
// into a slot that a later call may reuse, so it has to be used before another text is asked for.
Painter::CachedText* Painter::Text(std::string_view text, int size, int wrap) {
  if (text.empty()) return nullptr;
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  // The factor is one more than the largest size, so different size and wrap pairs give different
  // sums: size 20 at wrap 400 is 20 + 400 * 161 = 64420.
  const std::uint64_t hash = Hash(text, size + wrap * (kMaxFontSize + 1));
  CachedText* set = &texts_[static_cast<std::size_t>(hash % kSets) * kWays];
  CachedText* oldest = set;
  for (int i = 0; i < kWays; ++i) {
    CachedText& t = set[i];
    if (t.texture != nullptr && t.hash == hash && t.size == size && t.wrap == wrap && t.text == text) {
      t.lastUsed = frame_;
      return &t;
    }
    // A slot not yet used has lastUsed 0 while frames start at 1, so empty slots are taken before
    // a cached text is replaced.
    if (t.lastUsed < oldest->lastUsed) oldest = &t;
  }
  TTF_Font* font = Font(size);
  if (font == nullptr) return nullptr;
  // Rendered white and tinted when drawn, so one texture serves every colour.
  oldest->text.assign(text);
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface =
      wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, oldest->text.c_str(), white, static_cast<Uint32>(wrap))
               : TTF_RenderUTF8_Blended(font, oldest->text.c_str(), white);
  if (surface == nullptr) return nullptr;
  if (oldest->texture != nullptr) SDL_DestroyTexture(oldest->texture);
  oldest->texture = SDL_CreateTextureFromSurface(renderer_, surface);
  oldest->w = surface->w;
  oldest->h = surface->h;
  SDL_FreeSurface(surface);
  if (oldest->texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(oldest->texture, SDL_BLENDMODE_BLEND);
  // The key is set only after success. A slot whose texture failed holds null and cannot match a
  // lookup.
  oldest->hash = hash;
  oldest->size = size;
  oldest->wrap = wrap;
  oldest->lastUsed = frame_;
  return oldest;
}

Vector2 Painter::MeasureText(std::string_view text, int size) {
  CachedText* t = Text(text, size);
  return t != nullptr ? Vector2(static_cast<float>(t->w), static_cast<float>(t->h)) : Vector2::zero();
}

void Painter::DrawText(std::string_view text, int size, const Color& color, const ScreenRect& rect,
                       TextAlign align) {
  if (color.a <= 0.0f) return;
  CachedText* t = Text(text, size);
  // A text too wide for a rectangle that has room for more lines is broken into lines and kept inside it.
  TTF_Font* font = Font(std::clamp(size, kMinFontSize, kMaxFontSize));
  const float line = font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
  // With a line of 20 pixels, a text 180 wide in a 100 by 40 rectangle is rendered again at wrap
  // 100; at height 39 it stays one line and runs past the sides. A text that failed as one line is
  // tried wrapped too.
  const bool wrapped = font != nullptr && rect.w >= 1.0f && rect.h >= 2.0f * line &&
                       (t == nullptr || static_cast<float>(t->w) > rect.w);
  if (wrapped) t = Text(text, size, static_cast<int>(rect.w));
  if (t == nullptr) return;
  const float w = static_cast<float>(t->w);
  const float h = static_cast<float>(t->h);
  const float x = align.horizontal < 0    ? rect.x
                  : align.horizontal == 0 ? rect.x + (rect.w - w) / 2
                                          : rect.x + rect.w - w;
  const float y = align.vertical > 0    ? rect.y + rect.h - h
                  : align.vertical == 0 ? rect.y + (rect.h - h) / 2
                                        : rect.y;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t->texture, c.a);
  const SDL_Rect dst = ToSdl(ScreenRect{x, y, w, h});
  // Wrapping limits the width but not the number of lines, so the clip cuts what is too high. It
  // is lifted right after the copy, or later drawing would be cut as well.
  if (wrapped) {
    const SDL_Rect clip = ToSdl(rect);
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
  if (wrapped) SDL_RenderSetClipRect(renderer_, nullptr);
}

// Three bytes of the hash each map to 0.35 to 0.85, so a name keeps its colour and none comes out
// near black or white.
Color Painter::NameColor(std::string_view name) {
  const std::uint64_t h = Hash(name, 0);
  return Color(0.35f + 0.5f * static_cast<float>(h & 0xff) / 255.0f,
               0.35f + 0.5f * static_cast<float>((h >> 8) & 0xff) / 255.0f,
               0.35f + 0.5f * static_cast<float>((h >> 16) & 0xff) / 255.0f, 1.0f);
}

void Painter::Placeholder(std::string_view name, const Color& tint, const ScreenRect& rect) {
  const Color base = NameColor(name);
  FillRect(rect, Color(base.r * tint.r, base.g * tint.g, base.b * tint.b, tint.a));
  // Initials: the first letter and every letter after a separator or a lower-to-upper step.
  char initials[4] = {};
  int n = 0;
  char previous = '/';
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // `previous` begins as '/', so the first letter counts as a start. "ui/HealthBar_small" gives
    // U, H and B; the S finds the three places taken.
    const bool starts = letter && (previous == '/' || previous == '_' || previous == ' ' ||
                                   (c >= 'A' && c <= 'Z' && previous >= 'a' && previous <= 'z'));
    if (starts && n < 3) initials[n++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    previous = c;
  }
  // A 36 by 18 rectangle gives min(9, 14.4) = 9, enough for initials; below 8 the coloured
  // rectangle stands alone.
  const int size = static_cast<int>(std::min(rect.h * 0.5f, rect.w * 0.4f));
  if (n > 0 && size >= 8)
    DrawText(std::string_view(initials, n), size, Color(1, 1, 1, tint.a * 0.9f), rect, {0, 0});
}

}  // namespace engine::display
