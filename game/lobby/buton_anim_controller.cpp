#include "game/lobby/buton_anim_controller.h"

#include "game/lobby/lobby_manager.h"

namespace brontel {

ButonAnimController::ButonAnimController() {
  Handle("EndAnimation", &ButonAnimController::EndAnimation);
}

ButonAnimController::ButonAnimController(const ButonAnimController& other)
    : engine::ComponentOf<ButonAnimController>(other), lobby(other.lobby) {
  Handle("EndAnimation", &ButonAnimController::EndAnimation);
}

void ButonAnimController::EndAnimation() {
  // A button animated without a lobby press has no action to run.
  if (LobbyManager* manager = lobby.get()) manager->processButton();
}

}  // namespace brontel
