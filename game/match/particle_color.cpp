/*
 * Overwrites red, green and blue in the start colour of the listed particle systems, skipping
 * empty references.
 */
#include "game/match/particle_color.h"

namespace brontel {

void ParticleColor::SetColor(const engine::Color& color) {
  for (const auto& system : particles) {
    if (!system) continue;
    engine::Color& start = system->main.startColor;
    start = engine::Color(color.r, color.g, color.b, start.a);
  }
}

}  // namespace brontel
