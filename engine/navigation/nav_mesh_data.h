#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// Navigation areas: area n is bit n of an area mask. Obstacles are marked not walkable so their tops never
// become islands of the mesh.
struct NavArea {
  static constexpr int kWalkable = 0;
  static constexpr int kNotWalkable = 1;
  static constexpr int kAllAreas = -1;
};

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.0f;        // 0: a third of the agent radius
  float cellHeight = 0.1f;
  int minRegionArea = 8;  // cells; smaller walkable islands are dropped

  Status Validate() const;
};

// Triangles to build a navigation mesh from, each with its area.
struct NavGeometry {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<unsigned char> areas;

  void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area);
  void AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents, int area);
  // A box along three unit axes.
  void AddBox(const Vector3& center, const Vector3 axes[3], const Vector3& halfExtents, int area);
  bool empty() const { return triangles.empty(); }
};

struct NavMeshHit {
  Vector3 position;
  float distance = Mathf::Infinity;
  int mask = 0;
  bool hit = false;
};

using NavPolyRef = std::uint64_t;

// Detour data built from one geometry with one set of build settings: the bytes a mesh is made from.
struct NavTile {
  std::vector<unsigned char> bytes;
  int polygonCount = 0;
};

// Built tiles by their input, shared by every world of the process: maps are loaded again and again with the
// same static geometry, and building the tile is most of a map load. A hit is checked against the whole
// input, not only its hash. Each world still gets a mesh and query of its own (queries are not shareable).
class NavMeshCache {
 public:
  static constexpr std::size_t kCapacity = 16;

  static NavMeshCache& Shared();

  std::shared_ptr<const NavTile> Find(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
  // The same for a tile kept on disk in `folder` (one file per input, checked against the whole input;
  // a file that does not match or cannot be read counts as a miss). A loaded tile also goes into memory.
  std::shared_ptr<const NavTile> Load(const std::filesystem::path& folder, const NavGeometry& geometry,
                                      const NavMeshBuildSettings& settings);
  // Keeps a tile on disk; the mesh works without it when it cannot be written.
  Status Store(const std::filesystem::path& folder, const NavGeometry& geometry,
               const NavMeshBuildSettings& settings, const NavTile& tile);
  void Put(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
           std::shared_ptr<const NavTile> tile);
  // A read-only folder of tiles made when the program was built (its maps' tiles), looked in after memory
  // and before a device's own folder; a tile found there also goes into memory.
  void AddShippedFolder(const std::filesystem::path& folder);
  std::shared_ptr<const NavTile> LoadShipped(const NavGeometry& geometry, const NavMeshBuildSettings& settings);
  void Clear();
  std::uint64_t hits() const;
  std::uint64_t misses() const;

 private:
  struct Entry;
  NavMeshCache();
  ~NavMeshCache();
  struct State;
  std::unique_ptr<State> state_;
};

// A built navigation mesh and the queries over it. Owns its Detour mesh and query object.
class NavMeshData {
 public:
  // The most corners a planned path holds.
  static constexpr int kMaxCorners = 64;

  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  enum class Cache { Use, Bypass };
  // Nothing when the geometry holds no walkable surface or the build fails; `error` then says why. With
  // Cache::Use the tile comes from the process's NavMeshCache when the same input was built before or is in
  // one of its shipped folders, or from `cacheFolder` (when given) where an earlier run kept it, and a new
  // tile is kept there.
  static Result<std::unique_ptr<NavMeshData>> Build(const NavGeometry& geometry,
                                                    const NavMeshBuildSettings& settings, Cache cache = Cache::Use,
                                                    const std::filesystem::path& cacheFolder = {});

  // The nearest point of the mesh within maxDistance of `point`, over the areas of areaMask.
  bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance, int areaMask) const;
  // Polygon under or nearest to `point` within the agent search box; 0 when there is none.
  NavPolyRef FindNearestPoly(const Vector3& point, int areaMask, Vector3* nearest = nullptr) const;
  // Corners of the shortest path from `from` to `to` (both included). When `to` cannot be reached, the path
  // ends at the reachable point nearest to it and `partial` is set. False when no path starts.
  bool FindPath(const Vector3& from, const Vector3& to, int areaMask, std::vector<Vector3>& corners,
                bool* partial = nullptr) const;
  // Slides from `from` towards `to` over the mesh surface, stopping at walls; returns the point reached and
  // updates `poly` to the polygon it lies on.
  Vector3 MoveAlongSurface(NavPolyRef& poly, const Vector3& from, const Vector3& to, int areaMask) const;

  const NavMeshBuildSettings& settings() const { return settings_; }
  int polygonCount() const { return polygonCount_; }

 private:
  NavMeshData() = default;
  static Result<std::shared_ptr<const NavTile>> BuildTile(const NavGeometry& geometry,
                                                          const NavMeshBuildSettings& settings);
  static Result<std::unique_ptr<NavMeshData>> FromTile(const NavTile& tile, const NavMeshBuildSettings& settings);

  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  NavMeshBuildSettings settings_;
  int polygonCount_ = 0;
};

}  // namespace engine
