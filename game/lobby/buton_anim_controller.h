#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace brontel {

class LobbyManager;

// Relay on an animated lobby button: the event at the end of its "Click" animation ("EndAnimation") runs the
// pending action of the lobby that pressed it.
class ButonAnimController : public engine::ComponentOf<ButonAnimController> {
 public:
  engine::Ref<LobbyManager> lobby;

  ButonAnimController();
  ButonAnimController(const ButonAnimController& other);

  void EndAnimation();
};

}  // namespace brontel
