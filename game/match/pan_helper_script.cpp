/*
 * Shifts its object by the pointer's travel while the middle button is held; dragOrigin moves
 * along every frame, so each step covers only the newest travel.
 */
#include "game/match/pan_helper_script.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"

namespace brontel {

using engine::Input;
using engine::Vector3;

void PanHelperScript::OnFirstFrame() {
  dragOrigin = Input::mousePosition();
  transform().Rotate(Vector3(0.0f, rotY, 0.0f));
}

void PanHelperScript::OnUpdate() {
  constexpr int kMiddleButton = 2;
  if (Input::GetMouseButtonDown(kMiddleButton)) dragOrigin = Input::mousePosition();
  if (!Input::GetMouseButton(kMiddleButton) || !cam) return;
  const Vector3 pointer = Input::mousePosition();
  const Vector3 moved = cam->ScreenToViewportPoint(pointer - dragOrigin);
  dis = (pointer - dragOrigin).magnitude();
  // With dragSpeed 8, a viewport move of 0.25 in x shifts the object by -2, against the pointer.
  if (dis != 0.0f) transform().Translate(Vector3(-moved.x * dragSpeed, 0.0f, -moved.y * dragSpeed));
  dragOrigin = pointer;
}

}  // namespace brontel
