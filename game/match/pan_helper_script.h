#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"

namespace brontel {

// Drags its object over the ground with the middle mouse button (a desktop aid; idle on a phone).
class PanHelperScript : public engine::ComponentOf<PanHelperScript> {
 public:
  engine::Vector3 dragOrigin;
  float dis = 0.0f;
  float dragSpeed = 8.0f;
  float rotY = 0.0f;
  engine::Ref<engine::Camera> cam;

  void OnFirstFrame() override;
  void OnUpdate() override;
};

}  // namespace brontel
