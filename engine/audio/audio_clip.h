#pragma once

#include <memory>
#include <string>

namespace engine {

// A sound asset: headless, its name and length are all that is kept. Shared by the sources that play it.
struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds at pitch 1

  static std::shared_ptr<const AudioClip> Make(std::string name, float length) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
