/*
 * Holds what a renderer needs to know about a surface, partly in public fields and partly in maps
 * keyed by property name. Copying a material copies the fields and maps, but textures are held by
 * shared pointer, so copies show the same Texture objects. Renderer relies on this when it makes
 * its own copy of a shared material.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/vector2.h"
#include "engine/render/color.h"
#include "engine/render/texture.h"

namespace engine {

// Surface settings of a renderer. "_Color" and "_MainTex" name the main colour and texture; other property
// names are kept as given.
class Material {
 public:
  static constexpr std::string_view kColor = "_Color";
  static constexpr std::string_view kMainTex = "_MainTex";

  Material() = default;
  explicit Material(std::string materialName, Color tint = Color::white())
      : name(std::move(materialName)), color(tint) {}

  std::string name;
  Color color = Color::white();
  // Null until one is set.
  TexturePtr mainTexture;
  Vector2 mainTextureOffset;
  Vector2 mainTextureScale = Vector2::one();

  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  void SetTexture(std::string_view property, TexturePtr texture);
  TexturePtr GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
  float GetFloat(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

 private:
  // Each value type has its own map, so one name can hold a colour and a float at once. The
  // transparent std::less<> lets find and contains take a string_view without building a
  // std::string.
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
  std::map<std::string, Vector2, std::less<>> offsets_;
  std::map<std::string, float, std::less<>> floats_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
