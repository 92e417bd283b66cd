/*
 * Pins down the conventions of the math types that other code relies on: which way a yaw turns,
 * how rotations compose, how angles wrap, and which random bounds are included. Rotations are
 * mostly checked by applying them to a vector or comparing quaternions, within a tolerance. The
 * random test runs two equally seeded generators in step.
 */
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"

namespace engine {
namespace {

// The tolerance applies to each component separately, not to the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(QuaternionTest, YawTurnsForwardTowardsRight) {
  struct Row {
    float yaw;
    Vector3 forward;
  };
  // 270 and -90 are the same turn and must give the same result.
  const Row rows[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {270, {-1, 0, 0}}, {-90, {-1, 0, 0}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.yaw);
    ExpectNear(Quaternion::Euler(0, r.yaw, 0) * Vector3::forward(), r.forward);
    ExpectNear(Quaternion::AngleAxis(r.yaw, Vector3::up()) * Vector3::forward(), r.forward);
  }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
  const Vector3 angles[] = {{0, 0, 0}, {10, 20, 30}, {0, 359, 0}, {45, 135, 0}, {300, 10, 200}, {0, 271, 5}};
  for (const Vector3& e : angles) {
    SCOPED_TRACE(::testing::Message() << e);
    Quaternion q = Quaternion::Euler(e);
    // The rotations are compared, not the angles, because different angle triples can describe one
    // rotation.
    EXPECT_TRUE(Quaternion::Euler(q.eulerAngles()) == q) << q.eulerAngles();
  }
  EXPECT_NEAR(Quaternion::Euler(0, 271, 0).eulerAngles().y, 271.0f, 1e-3f);
}

TEST(QuaternionTest, LookRotationFacesDirectionAndComposes) {
  Vector3 dir = Vector3(3, 0, -4).normalized();
  Quaternion q = Quaternion::LookRotation(dir);
  ExpectNear(q * Vector3::forward(), dir);
  ExpectNear(q * Vector3::up(), Vector3::up());
  // A zero vector has no direction, so the result is the identity.
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
  // Straight up does not produce NaNs.
  ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());

  Quaternion a = Quaternion::Euler(0, 30, 0), b = Quaternion::Euler(0, 60, 0);
  EXPECT_TRUE(a * b == Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Quaternion::Inverse(a) * a == Quaternion::identity());
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, b), 30.0f, 1e-3f);
}

TEST(MathfTest, AnglesAndDamping) {
  // The short way from 350 to 10 leads through 0, so it is +20 and not -340.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));

  // SmoothDamp approaches without overshooting.
  float x = 0, v = 0;
  for (int i = 0; i < 200; ++i) {
    // v carries the speed from call to call and must not be reset. 200 steps of 0.02 make 4 s,
    // over 13 times the smoothing time of 0.3.
    x = Mathf::SmoothDamp(x, 10, v, 0.3f, 0.02f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-2f);
}

TEST(RandomTest, RangesAndSeeding) {
  Random a(42), b(42);
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    int n = a.NextRange(0, 3);
    ASSERT_EQ(n, b.NextRange(0, 3));
    // The integer range leaves out its upper bound, so 0 to 3 yields 0, 1 or 2, while the float
    // range below may reach its bound.
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    sawMin |= n == 0;
    sawMax |= n == 2;
    float f = a.NextRange(-1.0f, 1.0f);
    ASSERT_EQ(f, b.NextRange(-1.0f, 1.0f));
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(a.NextInsideUnitCircle().sqrMagnitude(), 1.0f);
    // Every draw on a is repeated on b, even with the result unused. Otherwise the two would drift
    // apart and the equality checks of the next round would fail.
    b.NextInsideUnitCircle();
    ASSERT_NEAR(a.NextOnUnitSphere().magnitude(), 1.0f, 1e-4f);
    b.NextOnUnitSphere();
  }
  EXPECT_TRUE(sawMin && sawMax);
  // An empty range returns its lower bound.
  EXPECT_EQ(a.NextRange(5, 5), 5);
}

}  // namespace
}  // namespace engine
