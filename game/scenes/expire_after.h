#pragma once

#include "engine/core/component.h"

namespace brontel {

// Destroys its object a set time after it wakes: the floating reward text and the coin effect, which are
// made per use rather than pooled.
class ExpireAfter : public engine::ComponentOf<ExpireAfter> {
 public:
  float seconds = 3.0f;

  void OnCreated() override;
};

}  // namespace brontel
