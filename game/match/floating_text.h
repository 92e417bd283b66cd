#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"

namespace brontel {

// A short-lived text (a reward, a score) that rises from where it was made, faces the camera and goes away.
class FloatingText : public engine::ComponentOf<FloatingText> {
 public:
  float DestroyTime = 3.0f;
  engine::Vector3 offset{0.0f, 5.0f, 0.0f};
  engine::Vector3 RandomIntensity{0.5f, 0.0f, 0.0f};
  engine::Ref<engine::Transform> camTrans;
  engine::Ref<engine::Transform> trans;
  float size = 0.0f;
  bool scaleWithDistance = false;
  float scaleMultiplier = 1.0f;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
};

}  // namespace brontel
