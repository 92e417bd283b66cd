#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace brontel {

class TitleController;

// Relay on a log-in button: the event at the end of its "Click" animation ("EndAnimation") runs the log-in
// of the overlay that pressed it (type 0 the member log-in, 1 the second provider).
class LoginController : public engine::ComponentOf<LoginController> {
 public:
  engine::Ref<TitleController> owner;
  int type = 0;

  LoginController();
  LoginController(const LoginController& other);

  void EndAnimation();
};

}  // namespace brontel
