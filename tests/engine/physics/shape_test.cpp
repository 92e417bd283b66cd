/*
 * Checks the collision geometry against answers worked out by hand and against itself. A table of
 * shape pairs runs through Penetrate and Overlap, and pushing the first shape out by the reported
 * answer must separate the pair. A seeded random sweep then holds Overlap to Penetrate for
 * capsules and boxes, with Penetrate as the reference. Ray casts, broadphase pairs and layer masks
 * have their own tests, which share no state with the table.
 */
#include "engine/physics/shape.h"

#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "engine/physics/broadphase.h"
#include "engine/physics/layer_mask.h"

namespace engine {
namespace {

// One row of the table. For a pair that does not overlap, normal and depth are never compared, so
// those rows leave them at zero.
struct PenetrationCase {
  const char* name;
  Shape a, b;
  bool overlaps;
  Vector3 normal;  // expected push direction of a, when it overlaps
  float depth;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PenetrationCase. Failure messages then show the row's name instead of a dump of its bytes.
void PrintTo(const PenetrationCase& c, std::ostream* os) {
  *os << c.name;
}

class PenetrationTest : public testing::TestWithParam<PenetrationCase> {};

TEST_P(PenetrationTest, PushesOutAlongTheShallowestWay) {
  const PenetrationCase& c = GetParam();
  std::optional<Penetration> p = Penetrate(c.a, c.b);
  ASSERT_EQ(p.has_value(), c.overlaps);
  EXPECT_EQ(Overlap(c.a, c.b), c.overlaps);
  if (!p) return;
  EXPECT_NEAR(p->depth, c.depth, 1e-3f);
  EXPECT_EQ(p->normal, c.normal);
  // Moving a out by the answer leaves the two just touching.
  Shape moved = c.a;
  // All three points move, whichever of them the kind of shape uses, so the same code serves
  // spheres, boxes and capsules. The extra 1e-3 carries the shape past exact contact, where
  // rounding could still report an overlap.
  moved.center += p->normal * (p->depth + 1e-3f);
  moved.segmentA += p->normal * (p->depth + 1e-3f);
  moved.segmentB += p->normal * (p->depth + 1e-3f);
  EXPECT_FALSE(Penetrate(moved, c.b).has_value());
}

const Quaternion kYaw45 = Quaternion::Euler(0, 45, 0);

INSTANTIATE_TEST_SUITE_P(
    Shapes, PenetrationTest,
    testing::Values(
        PenetrationCase{"SphereSphere",
                        Shape::Sphere({0, 0, 0}, 1),
                        Shape::Sphere({1.5f, 0, 0}, 1),
                        true,
                        {-1, 0, 0},
                        0.5f},
        PenetrationCase{
            "SpheresApart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.5f, 0, 0}, 1), false, {}, 0},
        PenetrationCase{"SphereOnFloor",
                        Shape::Sphere({0, 0.4f, 0}, 0.5f),
                        Shape::Box({0, -0.5f, 0}, Quaternion::identity(), {10, 0.5f, 10}),
                        true,
                        {0, 1, 0},
                        0.1f},
        PenetrationCase{"SphereCentreInsideBox",
                        Shape::Sphere({0, 0.8f, 0}, 0.5f),
                        Shape::Box({0, 0, 0}, Quaternion::identity(), {2, 1, 2}),
                        true,
                        {0, 1, 0},
                        0.7f},
        PenetrationCase{"BoxOnFloor",
                        Shape::Box({3, 0.45f, 0}, Quaternion::identity(), {0.5f, 0.5f, 0.5f}),
                        Shape::Box({0, -0.5f, 0}, Quaternion::identity(), {10, 0.5f, 10}),
                        true,
                        {0, 1, 0},
                        0.05f},
        PenetrationCase{"TurnedBoxAgainstWall",
                        Shape::Box({0, 0, 0}, kYaw45, {0.5f, 0.5f, 0.5f}),
                        Shape::Box({1.2f, 0, 0}, Quaternion::identity(), {0.5f, 2, 2}),
                        true,
                        {-1, 0, 0},
                        0.70711f - 0.7f},
        PenetrationCase{"TurnedBoxClearOfWall",
                        Shape::Box({0, 0, 0}, kYaw45, {0.5f, 0.5f, 0.5f}),
                        Shape::Box({1.25f, 0, 0}, Quaternion::identity(), {0.5f, 2, 2}),
                        false,
                        {},
                        0},
        PenetrationCase{"CapsuleStandingOnFloor",
                        Shape::Capsule({0, 0.4f, 0}, {0, 1.5f, 0}, 0.5f),
                        Shape::Box({0, -0.5f, 0}, Quaternion::identity(), {10, 0.5f, 10}),
                        true,
                        {0, 1, 0},
                        0.1f},
        PenetrationCase{"CapsuleCapsuleSide",
                        Shape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
                        Shape::Capsule({0.8f, 0, 0}, {0.8f, 2, 0}, 0.5f),
                        true,
                        {-1, 0, 0},
                        0.2f},
        PenetrationCase{"FloorUnderBox",
                        Shape::Box({0, -0.5f, 0}, Quaternion::identity(), {10, 0.5f, 10}),
                        Shape::Box({3, 0.45f, 0}, Quaternion::identity(), {0.5f, 0.5f, 0.5f}),
                        true,
                        {0, -1, 0},
                        0.05f}),
    [](const testing::TestParamInfo<PenetrationCase>& row) { return std::string(row.param.name); });

// Overlap settles a capsule against a box from a few samples where it can; it must say what the full
// penetration test says, also for shells grazing walls and floors by a hair.
TEST(OverlapTest, CapsuleAndBoxAgreeWithPenetrate) {
  Random random(7);
  int touching = 0;
  int apart = 0;
  for (int i = 0; i < 20000; ++i) {
    // The half-sizes go up to 5, 2 and 5, so a corner is at most about 7.35 from the centre. The
    // step of 10 used below therefore starts outside the box, and ClosestPoint gives a point on
    // the surface.
    const Shape box = Shape::Box({random.NextRange(-50.0f, 50.0f), random.NextRange(-1.0f, 3.0f), 0},
                                 Quaternion::Euler(0, random.NextRange(0.0f, 90.0f), 0),
                                 {random.NextRange(0.2f, 5.0f), random.NextRange(0.2f, 2.0f),
                                  random.NextRange(0.2f, 5.0f)});
    const float radius = random.NextRange(0.05f, 0.6f);
    // Near the box's surface, so many cases land within a rounding of touching.
    const Vector3 near = box.ClosestPoint(box.center + random.NextOnUnitSphere() * 10.0f) +
                         random.NextOnUnitSphere() * (radius + random.NextRange(-0.05f, 0.05f));
    const Vector3 end = near + random.NextOnUnitSphere() * random.NextRange(0.0f, 1.5f);
    const Shape capsule = Shape::Capsule(near, end, radius);
    const bool expected = Penetrate(capsule, box).has_value();
    // The fixed seed makes the case number enough to find a failure again, and ASSERT stops at the
    // first one rather than reporting thousands.
    ASSERT_EQ(Overlap(capsule, box), expected) << "case " << i;
    ASSERT_EQ(Overlap(box, capsule), expected) << "case " << i;
    (expected ? touching : apart) += 1;
  }
  // Both answers are well represented.
  EXPECT_GT(touching, 1000);
  EXPECT_GT(apart, 1000);
}

TEST(RaycastShapeTest, HitsTheNearSideAndMissesFromInside) {
  Shape box = Shape::Box({5, 0, 0}, Quaternion::identity(), {1, 1, 1});
  std::optional<RayHit> hit = Raycast(box, {0, 0, 0}, {1, 0, 0}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  EXPECT_EQ(hit->normal, Vector3(-1, 0, 0));
  EXPECT_FALSE(Raycast(box, {0, 0, 0}, {1, 0, 0}, 3.9f));  // too short
  EXPECT_FALSE(Raycast(box, {5, 0, 0}, {1, 0, 0}, 100));   // starts inside

  Shape sphere = Shape::Sphere({0, 0, 10}, 2);
  hit = Raycast(sphere, {0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 8.0f, 1e-4f);
  EXPECT_FALSE(Raycast(sphere, {0, 0, 0}, {0, 0, -1}, 100));  // behind the origin

  Shape capsule = Shape::Capsule({0, 0, 5}, {0, 4, 5}, 1);
  hit = Raycast(capsule, {0, 2, 0}, {0, 0, 1}, 100);  // into the cylinder side
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  // The cap's centre is at y = 4 with radius 1, so its top is at 5 and a ray from y = 10 travels
  // 5.
  hit = Raycast(capsule, {0, 10, 5}, {0, -1, 0}, 100);  // onto the top cap
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
}

TEST(BroadphaseTest, FindsExactlyTheOverlappingPairsInOrder) {
  // The floor's top and the bottoms of the second and fourth boxes are all at y = 0, so boxes that
  // merely touch count as a pair.
  std::vector<Aabb> bounds = {
      {{-10, -1, -10}, {10, 0, 10}},  // a floor under everything
      {{0, 0, 0}, {1, 1, 1}},        {{0.5f, 0.5f, 0.5f}, {2, 2, 2}},
      {{5, 0, 0}, {6, 1, 1}},        {{5, 3, 0}, {6, 4, 1}},  // above the previous one: apart
  };
  Broadphase broadphase;
  std::vector<std::pair<int, int>> pairs;
  broadphase.FindPairs(bounds, pairs);
  // The second box floats above the floor; the last one lies above the fourth.
  std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 3}, {1, 2}};
  // Order matters in this comparison: the lower index comes first in a pair, and the pairs are
  // sorted.
  EXPECT_EQ(pairs, expected);
}

TEST(LayerMaskTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
  EXPECT_EQ(LayerMask::LayerToName(8), "Player");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::GetMask("Player"), 256);
  // Layer 0 gives 1 and layer 8 gives 256; the unknown name adds nothing, so the sum is 257.
  EXPECT_EQ(LayerMask::GetMask("Default", "Player", "Nope"), 257);
  EXPECT_FALSE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, 2));
  EXPECT_TRUE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, 31));
}

}  // namespace
}  // namespace engine
