#pragma once

#include "engine/core/component.h"

namespace brontel {

// Raises the profile's backend-ready flag when the scene holding it starts; it does not set the backend
// client up.
class BackendController : public engine::Component {
 public:
  void OnFirstFrame() override;
};

}  // namespace brontel
