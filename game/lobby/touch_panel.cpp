/*
 * Polls input once per frame and returns early unless "Fire1" is held down.
 */
#include "game/lobby/touch_panel.h"

#include "engine/input/input.h"

namespace brontel {

void TouchPanel::OnUpdate() {
  if (!engine::Input::GetButton("Fire1")) return;
  (void)engine::Input::GetAxis("Mouse X");
  (void)engine::Input::GetAxis("Mouse Y");
}

}  // namespace brontel
