#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/math/vector2.h"

namespace engine {

// A named image. Headless: only its name and size are kept.
struct Sprite {
  std::string name;
  Vector2 size{64, 64};
};

// Resources of one world, by path ("country/kr"). A path nothing registered loads as nullptr.
class Resources {
 public:
  Resources() = default;
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Registers (or replaces) a sprite; its name defaults to the last part of the path.
  Sprite* AddSprite(const std::string& path, Sprite sprite = {});
  Sprite* FindSprite(const std::string& path) const;

  // Static access through the current world.
  static Sprite* LoadSprite(const std::string& path);
  static Sprite* RegisterSprite(const std::string& path, Sprite sprite = {});

 private:
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
