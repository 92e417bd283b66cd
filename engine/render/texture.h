#pragma once

#include <memory>
#include <string>

#include "engine/math/vector2.h"

namespace engine {

// A named image asset. Headless, only its name and size are kept; shared by the materials that show it.
struct Texture {
  std::string name;
  Vector2 size{256, 256};

  static std::shared_ptr<const Texture> Make(std::string name, Vector2 size = {256, 256}) {
    return std::make_shared<const Texture>(Texture{std::move(name), size});
  }
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
