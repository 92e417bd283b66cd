/*
 * Routes property names to their storage: the two main names go to the public fields, others to
 * one map per value type. Setters and getters make the same choice, so a main colour set by name
 * and one written to the field are the same value. Getters do not insert; an unset name yields a
 * neutral default.
 */
#include "engine/render/material.h"

namespace engine {

void Material::SetColor(std::string_view property, const Color& value) {
  if (property == kColor) {
    color = value;
  } else {
    colors_[std::string(property)] = value;
  }
}

Color Material::GetColor(std::string_view property) const {
  if (property == kColor) return color;
  auto it = colors_.find(property);
  // Clear is also a value that can be set, so only HasProperty tells an unset name from a
  // transparent colour.
  return it != colors_.end() ? it->second : Color::clear();
}

void Material::SetTexture(std::string_view property, TexturePtr texture) {
  if (property == kMainTex) {
    mainTexture = std::move(texture);
  } else {
    textures_[std::string(property)] = std::move(texture);
  }
}

TexturePtr Material::GetTexture(std::string_view property) const {
  if (property == kMainTex) return mainTexture;
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second : nullptr;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  if (property == kMainTex) {
    mainTextureOffset = offset;
  } else {
    offsets_[std::string(property)] = offset;
  }
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  if (property == kMainTex) return mainTextureOffset;
  auto it = offsets_.find(property);
  return it != offsets_.end() ? it->second : Vector2::zero();
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasProperty(std::string_view property) const {
  // The two main names count as present even when mainTexture is null.
  return property == kColor || property == kMainTex || colors_.contains(property) ||
         textures_.contains(property) || offsets_.contains(property) || floats_.contains(property);
}

}  // namespace engine
