#include "engine/navigation/nav_mesh_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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

// A map loaded again builds its mesh from the cache; the paths must be those of a fresh build.
TEST(NavMeshDataTest, ACachedMeshGivesTheSamePathsAsAFreshBuild) {
  NavMeshCache& cache = NavMeshCache::Shared();
  cache.Clear();
  NavGeometry geometry = FloorWithWall();
  auto fresh = NavMeshData::Build(geometry, {}, NavMeshData::Cache::Bypass);
  auto first = NavMeshData::Build(geometry, {});
  const std::uint64_t hitsBefore = cache.hits();
  auto cached = NavMeshData::Build(geometry, {});
  ASSERT_TRUE(fresh && first && cached);
  EXPECT_EQ(cache.hits(), hitsBefore + 1);
  EXPECT_EQ(cached.value()->polygonCount(), fresh.value()->polygonCount());

  const Vector3 ends[][2] = {{{-5, 0, -5}, {-5, 0, 5}}, {{8, 0, -8}, {-8, 0, 8}}, {{-9, 0, 1}, {9, 0, -1}}};
  for (const auto& e : ends) {
    std::vector<Vector3> a, b;
    ASSERT_TRUE(fresh.value()->FindPath(e[0], e[1], NavArea::kAllAreas, a));
    ASSERT_TRUE(cached.value()->FindPath(e[0], e[1], NavArea::kAllAreas, b));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_LT(Vector3::Distance(a[i], b[i]), 1e-6f);
  }

  // Other geometry is another entry, never the cached one.
  geometry.AddBox({5, 1, 5}, Quaternion::identity(), {1, 1, 1}, NavArea::kNotWalkable);
  const std::uint64_t missesBefore = cache.misses();
  auto other = NavMeshData::Build(geometry, {});
  ASSERT_TRUE(other);
  EXPECT_EQ(cache.misses(), missesBefore + 1);
}

// A tile kept in the device folder serves the next run; a damaged file is rebuilt, never trusted.
TEST(NavMeshDataTest, TilesKeptOnDiskServeTheNextRunAndDamagedOnesAreRebuilt) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("navtiles-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  NavMeshCache& cache = NavMeshCache::Shared();
  const NavGeometry geometry = FloorWithWall();
  cache.Clear();
  auto built = NavMeshData::Build(geometry, {}, NavMeshData::Cache::Use, folder);
  ASSERT_TRUE(built);
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  const std::filesystem::path file = std::filesystem::directory_iterator(folder)->path();

  cache.Clear();  // a new process: nothing in memory
  ASSERT_TRUE(cache.Load(folder, geometry, {}));
  auto loaded = NavMeshData::Build(geometry, {}, NavMeshData::Cache::Use, folder);
  ASSERT_TRUE(loaded);
  std::vector<Vector3> a, b;
  ASSERT_TRUE(built.value()->FindPath({-5, 0, -5}, {-5, 0, 5}, NavArea::kAllAreas, a));
  ASSERT_TRUE(loaded.value()->FindPath({-5, 0, -5}, {-5, 0, 5}, NavArea::kAllAreas, b));
  EXPECT_EQ(a.size(), b.size());

  {
    std::ofstream damaged(file, std::ios::binary | std::ios::trunc);
    damaged << "BNAVTIL1 not a tile";
  }
  cache.Clear();
  EXPECT_FALSE(cache.Load(folder, geometry, {}));
  auto rebuilt = NavMeshData::Build(geometry, {}, NavMeshData::Cache::Use, folder);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt.value()->polygonCount(), built.value()->polygonCount());
  cache.Clear();
  EXPECT_TRUE(cache.Load(folder, geometry, {}));  // the rebuild replaced the damaged file
  std::filesystem::remove_all(folder);
}

// Tiles shipped with the program serve a device without a build; the device's own folder only gets the
// tiles of geometry the program did not ship.
TEST(NavMeshDataTest, ShippedTilesServeWithoutABuild) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("navtiles-shipped-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  NavMeshCache& cache = NavMeshCache::Shared();
  NavGeometry geometry = FloorWithWall();
  cache.Clear();
  auto made = NavMeshData::Build(geometry, {}, NavMeshData::Cache::Use, base / "shipped");
  ASSERT_TRUE(made);

  cache.Clear();  // a device's first run
  cache.AddShippedFolder(base / "shipped");
  auto shipped = NavMeshData::Build(geometry, {}, NavMeshData::Cache::Use, base / "device");
  ASSERT_TRUE(shipped);
  EXPECT_FALSE(std::filesystem::exists(base / "device"));  // nothing was built, so nothing kept
  std::vector<Vector3> a, b;
  ASSERT_TRUE(made.value()->FindPath({-5, 0, -5}, {-5, 0, 5}, NavArea::kAllAreas, a));
  ASSERT_TRUE(shipped.value()->FindPath({-5, 0, -5}, {-5, 0, 5}, NavArea::kAllAreas, b));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_LT(Vector3::Distance(a[i], b[i]), 1e-6f);

  geometry.AddBox({5, 1, 5}, Quaternion::identity(), {1, 1, 1}, NavArea::kNotWalkable);
  ASSERT_TRUE(NavMeshData::Build(geometry, {}, NavMeshData::Cache::Use, base / "device"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base / "device"), {}), 1);
  cache.Clear();
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace engine
