/*
 * Checks the conversions between screen points, world points and rays. Screen x and y are pixels
 * from the bottom left, and z is the depth in front of the camera. Known points are compared with
 * positions worked out by hand, then points are sent to the world and back for several camera
 * placements, which ties the two directions to each other and to the ray.
 */
#include "engine/render/camera_projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraProjection, ScreenPointsMapToTheViewFrustum) {
  CameraProjection p;  // at the origin looking along +z, 60 degrees, 1280 x 720
  ExpectNear(p.ScreenToWorldPoint({640, 360, 6.2f}), {0, 0, 6.2f});
  // Half of the 60 degree vertical angle gives a half-height of 0.577 at depth 1; the aspect of
  // 1.778 widens that to 1.026.
  const float half = std::tan(30.0f * Mathf::Deg2Rad);
  ExpectNear(p.ScreenToWorldPoint({1280, 720, 1}), {half * 1280.0f / 720.0f, half, 1});
  ExpectNear(p.ScreenToWorldPoint({0, 0, 2}), {-2 * half * 1280.0f / 720.0f, -2 * half, 2});
  // Off-screen points (the slide start of the intro) project as well.
  EXPECT_LT(p.ScreenToWorldPoint({-1.8f * 1280 / 5, 2 * 720 / 5.0f, 6.2f}).x,
            p.ScreenToWorldPoint({0, 0, 6.2f}).x);
}

TEST(CameraProjection, RoundTripsForPlacedCameras) {
  struct Row {
    Vector3 position;
    Vector3 euler;
    bool orthographic;
    Vector2 screen;
  };
  const Row rows[] = {
      {{0, 0, 0}, {0, 0, 0}, false, {1280, 720}},
      {{3, 12, -8}, {55, -90, 0}, false, {1920, 1080}},
      {{-5, 2, 1}, {10, 200, 15}, false, {720, 1280}},
      {{0, 20, 0}, {90, 0, 0}, true, {1280, 720}},
  };
  const Vector3 screenPoints[] = {{0, 0, 1}, {640, 360, 6.2f}, {100, 700, 8.5f}, {-460, 288, 6.2f}};
  for (const Row& r : rows) {
    CameraProjection p;
    p.position = r.position;
    p.rotation = Quaternion::Euler(r.euler);
    p.orthographic = r.orthographic;
    p.screen = r.screen;
    for (Vector3 s : screenPoints) {
      const Vector3 world = p.ScreenToWorldPoint(s);
      ExpectNear(p.WorldToScreenPoint(world), s, 2e-2f);
      const Ray ray = p.ScreenPointToRay(s);
      // The world point lies on the ray through its screen point.
      const Vector3 toPoint = world - ray.origin;
      // A cross product near zero means the point is on the ray's line, and the dot product below
      // rules out the part behind the origin.
      ExpectNear(Vector3::Cross(toPoint, ray.direction), Vector3::zero(), 1e-2f);
      EXPECT_GT(Vector3::Dot(toPoint, ray.direction), -1e-3f);
    }
  }
}

TEST(CameraProjection, DepthIsDistanceAlongTheCameraForward) {
  CameraProjection p;
  p.position = {1, 2, 3};
  p.rotation = Quaternion::Euler(0, 90, 0);  // looking along +x
  const Vector3 w = p.ScreenToWorldPoint({640, 360, 5});
  ExpectNear(w, {6, 2, 3});
  // 11 - 1 = 10 along +x; the point at x = -4 gives -5, so depth keeps its sign behind the camera.
  EXPECT_NEAR(p.WorldToScreenPoint({11, 2, 3}).z, 10.0f, 1e-4f);
  EXPECT_LT(p.WorldToScreenPoint({-4, 2, 3}).z, 0.0f) << "behind the camera";
}

}  // namespace
}  // namespace engine
