#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace brontel {

// Destroys its object destroyTime seconds after it was created.
class DestroySelf : public engine::ComponentOf<DestroySelf> {
 public:
  float destroyTime = 0.0f;

  void OnCreated() override;

 private:
  engine::Routine<> DestroyLater();
};

}  // namespace brontel
