/*
 * Keeps a label parallel to the camera's view. The label stores its own transform when created and
 * looks up the camera once, on its first frame; each update then does nothing unless both are
 * there.
 */
#include "game/match/ui_billboard.h"

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "game/network/game_manager.h"

namespace brontel {

engine::Transform* MatchCameraTransform() {
  engine::Camera* camera = nullptr;
  if (GameManager::instance.get()) camera = GameManager::instance->getMainCamera();
  // Outside a match scene (a lobby label) the scene's main camera stands in.
  if (camera == nullptr) camera = engine::Camera::main();
  return camera != nullptr ? &camera->transform() : nullptr;
}

void FaceCamera(engine::Transform& self, const engine::Transform& camera, bool scaleWithDistance,
                float scaleMultiplier, float& size) {
  // Copies the camera's direction instead of aiming at its position, so labels at the screen's
  // edge are not skewed.
  self.SetRotation(engine::Quaternion::LookRotation(camera.forward(), camera.up()));
  if (scaleWithDistance) {
    size = engine::Vector3::Distance(camera.position(), self.position());
    // At distance 50 with a multiplier of 2 the scale becomes 1 on each axis.
    self.SetLocalScale(engine::Vector3::one() * size * scaleMultiplier / 100.0f);
  }
}

void UIBillboard::OnCreated() {
  trans = &transform();
}

void UIBillboard::OnFirstFrame() {
  camTrans = MatchCameraTransform();
}

void UIBillboard::OnUpdate() {
  if (!camTrans || !trans) return;
  FaceCamera(*trans, *camTrans, scaleWithDistance, scaleMultiplier, size);
}

}  // namespace brontel
