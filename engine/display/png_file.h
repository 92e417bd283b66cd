#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::display {

// An 8-bit RGBA picture, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  const std::uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// PNG files through libpng; false with `error` set when the file cannot be written or read.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);
bool ReadPng(const std::filesystem::path& file, RgbaImage& image, std::string& error);

}  // namespace engine::display
