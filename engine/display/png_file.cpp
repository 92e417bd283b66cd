/*
 * Writes and reads RGBA pictures through libpng's simplified API, where one zeroed png_image with
 * its version set carries size, format and error message between the calls.
 */
#include "engine/display/png_file.h"

#include <png.h>

#include <cstring>

namespace engine::display {

bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
  // The buffer must hold exactly width * height * 4 bytes: libpng goes by the stated size and
  // would read past a shorter one.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    error = "no picture to write to " + file.string();
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&png, file.string().c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
    error = "cannot write " + file.string() + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& file, RgbaImage& image, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, file.string().c_str()) == 0) {
    error = "cannot read " + file.string() + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  // Set before PNG_IMAGE_SIZE, which counts bytes by the format: a 2 by 3 picture takes 24. If the
  // second step fails, `image` already has the new size.
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    error = "cannot read " + file.string() + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

}  // namespace engine::display
