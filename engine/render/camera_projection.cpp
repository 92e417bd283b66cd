/*
 * Converts points between screen, viewport and world space and builds rays, for one fixed camera
 * state. Viewport space is the hub: the screen variants scale by the screen size and hand over to
 * the viewport ones. Both world conversions take the size of the view at a depth from HalfExtents,
 * which keeps them inverse to each other.
 */
#include "engine/render/camera_projection.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// Half extents of the view at distance `depth` in front of the camera.
Vector2 HalfExtents(const CameraProjection& p, float depth) {
  // A perspective view grows with depth: 60 degrees at depth 10 gives 10 * tan(30 degrees), about
  // 5.77. An orthographic one has the same size at every depth.
  const float halfHeight =
      p.orthographic ? p.orthographicSize : depth * std::tan(p.fieldOfView * 0.5f * Mathf::Deg2Rad);
  return {halfHeight * p.aspect(), halfHeight};
}

}  // namespace

Vector3 CameraProjection::ScreenToViewportPoint(const Vector3& s) const {
  // An axis without pixels gives 0 instead of a division by zero.
  return {screen.x > 0.0f ? s.x / screen.x : 0.0f, screen.y > 0.0f ? s.y / screen.y : 0.0f, s.z};
}

Vector3 CameraProjection::ViewportToScreenPoint(const Vector3& v) const {
  return {v.x * screen.x, v.y * screen.y, v.z};
}

Vector3 CameraProjection::ViewportToWorldPoint(const Vector3& v) const {
  const Vector2 half = HalfExtents(*this, v.z);
  // Stretches 0..1 to -1..1 around the view axis, so x = 0.75 lands at half of half.x to the
  // right.
  const Vector3 local((v.x * 2.0f - 1.0f) * half.x, (v.y * 2.0f - 1.0f) * half.y, v.z);
  return position + rotation * local;
}

Vector3 CameraProjection::WorldToViewportPoint(const Vector3& w) const {
  const Vector3 local = Quaternion::Inverse(rotation) * (w - position);
  const Vector2 half = HalfExtents(*this, local.z);
  // A point in the camera's plane has no image; it maps to the centre rather than to infinity.
  const float x = half.x != 0.0f ? local.x / half.x : 0.0f;
  const float y = half.y != 0.0f ? local.y / half.y : 0.0f;
  return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, local.z};
}

Vector3 CameraProjection::ScreenToWorldPoint(const Vector3& s) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vector3 CameraProjection::WorldToScreenPoint(const Vector3& w) const {
  return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Ray CameraProjection::ViewportPointToRay(const Vector3& v) const {
  // The incoming z is ignored; the ray starts on the near plane.
  const Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, rotation * Vector3::forward());
  return Ray(nearPoint, nearPoint - position);
}

Ray CameraProjection::ScreenPointToRay(const Vector3& s) const {
  return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace engine
