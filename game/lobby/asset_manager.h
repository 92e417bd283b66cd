#pragma once

#include <string>

#include "game/profile/singleton_component.h"

namespace brontel {

// A single instance kept across scene loads; a later copy from a reloaded lobby removes itself.
class AssetManager : public SingletonComponent<AssetManager> {
 public:
  std::string assetBundle;  // never used

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  static engine::WorldStatic<engine::Ref<AssetManager>> kept_;
};

}  // namespace brontel
