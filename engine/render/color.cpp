/*
 * Blends, compares and prints colours component by component, alpha included.
 */
#include "engine/render/color.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

Color Color::Lerp(const Color& from, const Color& to, float t) {
  // Without the clamp t = 1.5 would run past the end colour; here it acts as 1.
  t = Mathf::Clamp01(t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

bool Color::operator==(const Color& o) const {
  // An absolute bound, not scaled to the size of the components.
  constexpr float kTolerance = 1e-5f;
  return std::fabs(r - o.r) < kTolerance && std::fabs(g - o.g) < kTolerance &&
         std::fabs(b - o.b) < kTolerance && std::fabs(a - o.a) < kTolerance;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine
