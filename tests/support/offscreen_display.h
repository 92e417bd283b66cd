#pragma once

// A window under SDL's offscreen video driver and dummy audio driver, for tests that draw: no display needed.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/display/display.h"

namespace engine::testing {

inline std::unique_ptr<display::Display> OpenOffscreen(int width = 1280, int height = 720) {
  display::DisplayConfig config;
  config.offscreen = true;
  config.audio = false;
  config.width = width;
  config.height = height;
  std::string error;
  auto window = display::Display::Open(config, error);
  EXPECT_NE(window, nullptr) << error;
  return window;
}

// The colour of a pixel in screen points (bottom-left origin), 0..1.
inline Color PixelAt(const display::RgbaImage& image, float x, float y) {
  const int px = static_cast<int>(std::floor(x));
  const int py = image.height - 1 - static_cast<int>(std::floor(y));
  if (px < 0 || py < 0 || px >= image.width || py >= image.height) return Color::clear();
  const std::uint8_t* p = image.At(px, py);
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
}

inline bool Near(const Color& a, const Color& b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace engine::testing
