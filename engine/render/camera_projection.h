#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/ray.h"

namespace engine {

// The projection of one camera onto a screen. Screen points are pixels from the bottom-left corner with z the
// distance in front of the camera along its forward axis; viewport points are the same in 0..1.
struct CameraProjection {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  Vector2 screen{1280, 720};

  float aspect() const { return screen.y > 0.0f ? screen.x / screen.y : 1.0f; }

  Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
  Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
  Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
  Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;
  // From the near plane through the screen point (along forward for an orthographic camera).
  Ray ScreenPointToRay(const Vector3& screenPoint) const;
  Ray ViewportPointToRay(const Vector3& viewportPoint) const;
};

}  // namespace engine
