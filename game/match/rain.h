#pragma once

#include "engine/core/component.h"

namespace brontel {

// A trigger volume that starts the map's rain sound the first time anything enters it.
class Rain : public engine::ComponentOf<Rain> {
 public:
  bool flag = false;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace brontel
