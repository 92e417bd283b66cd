#include "game/network/start_controller.h"

#include "game/network/ui_main.h"

namespace brontel {

StartController::StartController() {
  Handle("EndAnimation", &StartController::EndAnimation);
}

StartController::StartController(const StartController& other)
    : engine::ComponentOf<StartController>(other), main(other.main) {
  Handle("EndAnimation", &StartController::EndAnimation);
}

void StartController::EndAnimation() {
  // A button that plays its animation without having been pressed by the lobby starts nothing.
  if (UIMain* ui = main.get()) ui->DelayStart();
}

}  // namespace brontel
