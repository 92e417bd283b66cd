/*
 * Maps paths to sprites held on the heap, so a returned pointer stays valid as long as its
 * Resources object lives; the static calls do the same through the current world.
 */
#include "engine/platform/resources.h"

#include "engine/core/world.h"

namespace engine {

Sprite* Resources::AddSprite(const std::string& path, Sprite sprite) {
  if (sprite.name.empty()) {
    // The path country/kr gives the name kr, and a path without a slash is itself the name.
    std::size_t slash = path.find_last_of('/');
    sprite.name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  auto it = sprites_.find(path);
  if (it != sprites_.end()) {
    // Replaced in place, so pointers handed out earlier see the new sprite.
    *it->second = std::move(sprite);
    return it->second.get();
  }
  return sprites_.emplace(path, std::make_unique<Sprite>(std::move(sprite))).first->second.get();
}

Sprite* Resources::FindSprite(const std::string& path) const {
  auto it = sprites_.find(path);
  return it == sprites_.end() ? nullptr : it->second.get();
}

Sprite* Resources::LoadSprite(const std::string& path) {
  return World::Current().resources().FindSprite(path);
}

Sprite* Resources::RegisterSprite(const std::string& path, Sprite sprite) {
  return World::Current().resources().AddSprite(path, std::move(sprite));
}

}  // namespace engine
