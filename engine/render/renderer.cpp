/*
 * Manages a renderer's material slots, copying a shared material only when a caller asks for one
 * to change. materials_ and own_ must keep the same length, so each method that adds or replaces
 * slots updates both. Setting a material marks its slot as shared again.
 */
#include "engine/render/renderer.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      own_(other.own_.size(), false) {}

void Renderer::SetMaterial(MaterialPtr material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    own_.push_back(false);
    return;
  }
  // Replaces only the first slot; the others keep their materials and ownership.
  materials_.front() = std::move(material);
  own_.front() = false;
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
  materials_ = std::move(materials);
  own_.assign(materials_.size(), false);
}

Material* Renderer::materialAt(std::size_t slot) {
  if (slot >= materials_.size()) return nullptr;
  if (!own_[slot]) {
    // An empty slot gets a default material, so a valid slot never returns null.
    materials_[slot] =
        materials_[slot] ? std::make_shared<Material>(*materials_[slot]) : std::make_shared<Material>();
    own_[slot] = true;
  }
  return materials_[slot].get();
}

Material* Renderer::material() {
  if (materials_.empty()) {
    // A renderer without a material still has somewhere to put a colour.
    materials_.push_back(std::make_shared<Material>());
    // Marked as own because nobody else holds it, which spares materialAt a needless copy.
    own_.push_back(true);
  }
  return materialAt(0);
}

}  // namespace engine
