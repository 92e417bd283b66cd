#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace brontel {

class Player;

// A slot for an action camera a binding may remember; it has no behaviour.
class ActionCamera : public engine::Component {
 public:
  engine::Ref<Player> player;
  float cnt = 0.0f;
  bool flag = false;
};

}  // namespace brontel
