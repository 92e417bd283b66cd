#include "engine/navigation/nav_mesh_data.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A 20 x 20 floor whose top is at height 0, with a wall across the middle that leaves a gap at one end.
NavGeometry FloorWithWall() {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, Quaternion::identity(), {10, 0.5f, 10}, NavArea::kWalkable);
  g.AddBox({-2, 1, 0}, Quaternion::identity(), {8, 1, 0.5f}, NavArea::kNotWalkable);
  return g;
}

float PathLength(const std::vector<Vector3>& corners) {
  float total = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
  return total;
}

TEST(NavMeshDataTest, PathGoesAroundTheWall) {
  auto built = NavMeshData::Build(FloorWithWall(), {});
  ASSERT_TRUE(built) << built.status().message();
  auto& mesh = built.value();
  EXPECT_GT(mesh->polygonCount(), 0);

  std::vector<Vector3> corners;
  bool partial = true;
  ASSERT_TRUE(mesh->FindPath({-5, 0, -5}, {-5, 0, 5}, NavArea::kAllAreas, corners, &partial));
  EXPECT_FALSE(partial);
  ASSERT_GE(corners.size(), 3u);  // it must turn at the wall's free end
  EXPECT_NEAR(corners.front().x, -5, 0.3f);
  EXPECT_NEAR(corners.back().z, 5, 0.3f);
  // The way round the end of the wall at x = 6 is far longer than the straight 10.
  EXPECT_GT(PathLength(corners), 20.0f);
  for (const Vector3& c : corners) EXPECT_NEAR(c.y, 0.0f, 0.3f);
}

TEST(NavMeshDataTest, WallTopIsNotWalkableAndFarGoalsArePartial) {
  auto built = NavMeshData::Build(FloorWithWall(), {});
  ASSERT_TRUE(built);
  auto& mesh = built.value();
  ASSERT_TRUE(mesh);
  NavMeshHit hit;
  // Straight above the wall the nearest mesh is the floor beside it, not the wall's top.
  ASSERT_TRUE(mesh->SamplePosition({-2, 2.1f, 0}, hit, 3.0f, NavArea::kAllAreas));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);

  std::vector<Vector3> corners;
  bool partial = false;
  ASSERT_TRUE(mesh->FindPath({-5, 0, -5}, {50, 0, 50}, NavArea::kAllAreas, corners, &partial));
  EXPECT_TRUE(partial);
}

TEST(NavMeshDataTest, SamplePositionWithinAndBeyondItsDistance) {
  auto built = NavMeshData::Build(FloorWithWall(), {});
  ASSERT_TRUE(built);
  auto& mesh = built.value();
  ASSERT_TRUE(mesh);
  NavMeshHit hit;
  ASSERT_TRUE(mesh->SamplePosition({3, 1.5f, -5}, hit, 2.0f, NavArea::kAllAreas));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, 3, 0.01f);
  EXPECT_NEAR(hit.position.z, -5, 0.01f);
  EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, {3, 1.5f, -5}), 1e-4f);

  EXPECT_FALSE(mesh->SamplePosition({3, 5, -5}, hit, 2.0f, NavArea::kAllAreas));  // too high above
  EXPECT_FALSE(hit.hit);
  EXPECT_FALSE(mesh->SamplePosition({30, 0, 0}, hit, 2.0f, NavArea::kAllAreas));  // off the side
  EXPECT_FALSE(mesh->SamplePosition({3, 0, -5}, hit, 2.0f, 0));                   // no area allowed
  EXPECT_FALSE(mesh->SamplePosition({3, 0, -5}, hit, -1.0f, NavArea::kAllAreas));
}

TEST(NavMeshDataTest, BuildRefusesBadInput) {
  const auto empty = NavMeshData::Build(NavGeometry{}, {});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code, "navmesh");
  EXPECT_FALSE(empty.error().message.empty());
  NavMeshBuildSettings bad;
  bad.agentRadius = 0;
  const auto refused = NavMeshData::Build(FloorWithWall(), bad);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "config");
  EXPECT_EQ(refused.error().message, "agent radius must be positive");
  NavGeometry onlyWalls;
  onlyWalls.AddBox({0, 1, 0}, Quaternion::identity(), {3, 1, 3}, NavArea::kNotWalkable);
  EXPECT_FALSE(NavMeshData::Build(onlyWalls, {}));
}

}  // namespace
}  // namespace engine
