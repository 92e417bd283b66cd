#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/render/particle_system.h"

namespace brontel {

// Tints a group of particle systems, e.g. a tank explosion in its team's colour.
class ParticleColor : public engine::ComponentOf<ParticleColor> {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> particles;

  // Each system keeps the alpha of its current start colour and takes the red, green and blue of `color`.
  void SetColor(const engine::Color& color);
};

}  // namespace brontel
