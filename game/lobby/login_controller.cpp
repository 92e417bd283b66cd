/*
 * Passes the end of the button's animation to the title overlay, where `type` picks the log-in;
 * values other than 0 and 1 do nothing.
 */
#include "game/lobby/login_controller.h"

#include "game/lobby/title_controller.h"

namespace brontel {

LoginController::LoginController() {
  Handle("EndAnimation", &LoginController::EndAnimation);
}

LoginController::LoginController(const LoginController& other)
    : engine::ComponentOf<LoginController>(other), owner(other.owner), type(other.type) {
  // The default constructor does not run for a copy, so the handler is registered here too.
  Handle("EndAnimation", &LoginController::EndAnimation);
}

void LoginController::EndAnimation() {
  TitleController* title = owner.get();
  if (title == nullptr) return;
  if (type == 1) {
    title->processLoginFB();
  } else if (type == 0) {
    title->processLogin();
  }
}

}  // namespace brontel
