#include "engine/physics/layer_mask.h"

#include <array>

namespace engine {
namespace {

// The built-in layers plus the ones the game's scenes use; the rest stay unnamed.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kLayerNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Player",
};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i) {
    if (kLayerNames[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return std::string(kLayerNames[layer]);
}

}  // namespace engine
