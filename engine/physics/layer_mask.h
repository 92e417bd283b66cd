#pragma once

#include <string>
#include <string_view>

namespace engine {

// 32 physics layers; an object's layer picks one, a mask selects several (bit n for layer n).
struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kPlayer = 8;
  static constexpr int kEverything = ~0;
  // Queries that take no mask see every layer except "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);

  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}  // NOLINT: masks pass as plain integers
  constexpr operator int() const { return value; }

  // Layer number of a name, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Name of a layer, empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Mask of the named layers: GetMask("Default", "Player"). Unknown names add nothing.
  template <class... Names>
  static int GetMask(const Names&... names) {
    return (0 | ... | BitOf(std::string_view(names)));
  }
  // The bit of a named layer, 0 for an unknown name.
  static int BitOf(std::string_view name) {
    int layer = NameToLayer(name);
    return layer >= 0 ? 1 << layer : 0;
  }
  static constexpr bool Contains(int mask, int layer) {
    return layer >= 0 && layer < kLayerCount && (mask & (1 << layer)) != 0;
  }
};

}  // namespace engine
