#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera_projection.h"
#include "engine/render/color.h"

namespace engine {

// A view of the scene onto the device's screen. Switching it off (component or object) takes it out of
// Camera::main() and allCameras().
class Camera final : public ComponentOf<Camera> {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  int cullingMask = -1;  // every layer
  float depth = 0.0f;    // drawing order among cameras
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};

  // The first enabled camera of an active object tagged "MainCamera" in the loaded scenes, else nullptr.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const { return Projection().aspect(); }
  // The projection as the camera stands now, for the current screen size.
  CameraProjection Projection() const;

  Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const {
    return Projection().ScreenToWorldPoint(screenPoint);
  }
  Vector3 WorldToScreenPoint(const Vector3& worldPoint) const {
    return Projection().WorldToScreenPoint(worldPoint);
  }
  Vector3 ViewportToWorldPoint(const Vector3& p) const { return Projection().ViewportToWorldPoint(p); }
  Vector3 WorldToViewportPoint(const Vector3& p) const { return Projection().WorldToViewportPoint(p); }
  Vector3 ScreenToViewportPoint(const Vector3& p) const { return Projection().ScreenToViewportPoint(p); }
  Vector3 ViewportToScreenPoint(const Vector3& p) const { return Projection().ViewportToScreenPoint(p); }
  Ray ScreenPointToRay(const Vector3& screenPoint) const {
    return Projection().ScreenPointToRay(screenPoint);
  }
  Ray ViewportPointToRay(const Vector3& p) const { return Projection().ViewportPointToRay(p); }
};

}  // namespace engine
