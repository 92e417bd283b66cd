#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace brontel {

// The match camera's transform (the match controller's camera, else the scene's main camera), or nullptr.
engine::Transform* MatchCameraTransform();

// Turns `self` to look along the camera's forward with the camera's up; with scaleWithDistance it also scales
// by the distance (scaleMultiplier per 100 units) and stores that distance in `size`.
void FaceCamera(engine::Transform& self, const engine::Transform& camera, bool scaleWithDistance,
                float scaleMultiplier, float& size);

// A label that always faces the match camera.
class UIBillboard : public engine::ComponentOf<UIBillboard> {
 public:
  bool scaleWithDistance = false;
  float scaleMultiplier = 1.0f;
  engine::Ref<engine::Transform> camTrans;
  engine::Ref<engine::Transform> trans;
  float size = 0.0f;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
};

}  // namespace brontel
