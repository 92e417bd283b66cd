/*
 * Keeps an image's fill fraction within 0..1; NaN leaves it unchanged.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  if (!std::isnan(amount)) fillAmount_ = Mathf::Clamp01(amount);
}

}  // namespace engine
