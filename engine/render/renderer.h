#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"

namespace engine {

// What every renderer shares: its enabled flag (the component's) and its materials. `material()` gives this
// renderer its own copy on first use, so tinting one tank leaves the others that share the template's
// material alone; `sharedMaterial()` is the one shared with them.
class Renderer : public Component {
 public:
  Renderer() = default;
  // A copy shares its source's materials until it asks for its own.
  Renderer(const Renderer& other);

  Material* material();
  Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front().get(); }
  void SetMaterial(MaterialPtr material);
  void SetSharedMaterial(MaterialPtr material) { SetMaterial(std::move(material)); }

  // All slots; the own-copy rule applies per slot.
  std::size_t materialCount() const { return materials_.size(); }
  Material* materialAt(std::size_t slot);
  void SetMaterials(std::vector<MaterialPtr> materials);

  int sortingOrder = 0;

 private:
  std::vector<MaterialPtr> materials_;
  std::vector<bool> own_;  // per slot: the material is this renderer's own copy
};

// The solid a mesh renderer shows, in its object's local space. Auto takes the object's own collider (a unit
// box when it has none); None draws nothing (markers only another view would show).
struct MeshShape {
  enum class Kind { Auto, None, Box, Sphere, Cylinder, Capsule };
  Kind kind = Kind::Auto;
  Vector3 size = Vector3::one();  // full extents; a sphere's diameter is size.x
  Vector3 center;
};

class MeshRenderer final : public ComponentOf<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MaterialPtr m) { SetMaterial(std::move(m)); }

  MeshShape shape;
};

}  // namespace engine
