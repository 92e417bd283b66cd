/*
 * Turns triangles into a Detour navigation mesh and answers queries on it. Build first looks for a
 * finished tile in memory, then in the shipped folders, then in the cache folder, and runs the
 * Recast steps of BuildTile only when all three miss. FromTile then copies the tile's bytes into a
 * mesh and a query object of its own, so one cached tile can serve many worlds. The cache
 * identifies a tile by its complete input, geometry and settings; the hash only narrows the search
 * and names the file.
 */
#include "engine/navigation/nav_mesh_data.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "engine/platform/atomic_file.h"

namespace engine {
namespace {

// Size of FindPath's polygon buffer. A longer route is cut off here, does not end in the goal's
// polygon and is therefore reported as partial.
constexpr int kMaxPathPolys = 256;
// Nodes one search may open; when they run out, Detour returns the route to the closest point it
// found.
constexpr int kMaxQueryNodes = 2048;
// Detour tiles hold at most six vertices per polygon, so a larger value would make
// dtCreateNavMeshData fail.
constexpr int kVertsPerPoly = 6;

// Detour's polygon flags carry the area bit, so an area mask filters polygons directly.
struct QueryFilter : dtQueryFilter {
  explicit QueryFilter(int areaMask) {
    // A polygon passes when it shares a bit with the mask. BuildTile gives its polygons the bit 1
    // << kWalkable, so a mask without that bit finds nothing.
    setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    setExcludeFlags(0);
  }
};

template <class T, void (*Free)(T*)>
struct Owned {
  // May be null after a failed allocation, so users test p first. The destructor frees it on each
  // early return of BuildTile.
  T* p;
  explicit Owned(T* v) : p(v) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

Error BuildFailure(const char* what) {
  return Error{"navmesh", what};
}

}  // namespace

Status NavMeshBuildSettings::Validate() const {
  auto bad = [](const char* why) { return Status::Fail("config", why); };
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(agentRadius > 0.0f)) return bad("agent radius must be positive");
  if (!(agentHeight > 0.0f)) return bad("agent height must be positive");
  if (agentMaxClimb < 0.0f) return bad("agent climb must not be negative");
  if (!(agentMaxSlope > 0.0f && agentMaxSlope < 90.0f))
    return bad("agent slope must lie between 0 and 90 degrees");
  // A cellSize of 0 is accepted and tells BuildTile to use a third of the agent's radius;
  // cellHeight has no such fallback and is a divisor there.
  if (cellSize < 0.0f || !(cellHeight > 0.0f)) return bad("cell sizes must be positive");
  return Status::Ok();
}

// Each triangle brings three vertices of its own, so none are shared, and adds one area:
// triangles.size() stays three times areas.size(), which BuildTile relies on when it indexes areas
// by triangle. With 6 vertices present, the new indices are 6, 7 and 8.
void NavGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  triangles.insert(triangles.end(), {base, base + 1, base + 2});
  areas.push_back(static_cast<unsigned char>(area));
}

void NavGeometry::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents,
                         int area) {
  const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(),
                           rotation * Vector3::forward()};
  AddBox(center, axes, halfExtents, area);
}

// The axes are used as given, so an axis that is not of unit length stretches the box along it. A
// box adds 12 triangles and 36 vertices.
void NavGeometry::AddBox(const Vector3& center, const Vector3 axes[3], const Vector3& halfExtents, int area) {
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 is 4 + 1, so
    // it lies at +x, -y, +z.
    corner[i] = center + axes[0] * ((i & 1) ? halfExtents.x : -halfExtents.x) +
                axes[1] * ((i & 2) ? halfExtents.y : -halfExtents.y) +
                axes[2] * ((i & 4) ? halfExtents.z : -halfExtents.z);
  }
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : kFaces) {
    for (int t = 0; t < 2; ++t) {
      // Splits the quad f into two triangles that share corner f[0]: f[0], f[1], f[2] for t = 0
      // and f[0], f[2], f[3] for t = 1. This needs kFaces to list corners around the edge, not
      // across it.
      Vector3 a = corner[f[0]], b = corner[f[1 + t]], c = corner[f[2 + t]];
      // Recast judges slope by the winding, so every face must turn its normal outwards.
      Vector3 n = Vector3::Cross(b - a, c - a);
      // A normal pointing towards the box's center means the winding is reversed; swapping two
      // corners turns it round.
      if (Vector3::Dot(n, (a + b + c) / 3.0f - center) < 0.0f) std::swap(b, c);
      AddTriangle(a, b, c, area);
    }
  }
}

NavMeshData::~NavMeshData() {
  // The query refers to the mesh, so it goes first. Either may still be null when FromTile gives
  // up halfway, which Detour's free functions accept.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

namespace {

// A setting that affects the tile has to appear here, in HashInput and in EncodeInput; left out of
// them, two different settings would share one tile.
bool SameSettings(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
  return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight &&
         a.agentMaxClimb == b.agentMaxClimb && a.agentMaxSlope == b.agentMaxSlope &&
         a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.minRegionArea == b.minRegionArea;
}

bool SameGeometry(const NavGeometry& a, const NavGeometry& b) {
  if (a.vertices.size() != b.vertices.size() || a.triangles != b.triangles || a.areas != b.areas)
    return false;
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    // Compares the components exactly, because Vector3's operator== would treat points up to 1e-5
    // apart as equal and return a tile built from other input.
    if (a.vertices[i].x != b.vertices[i].x || a.vertices[i].y != b.vertices[i].y ||
        a.vertices[i].z != b.vertices[i].z)
      return false;
  }
  return true;
}

// FNV-1a over the bytes of the input; the full input is compared on a hit anyway.
std::uint64_t HashInput(const NavGeometry& g, const NavMeshBuildSettings& s) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  for (const Vector3& v : g.vertices) {
    // Copied into a packed array, so only the three floats are hashed, whatever the layout of
    // Vector3.
    const float xyz[3] = {v.x, v.y, v.z};
    mix(xyz, sizeof xyz);
  }
  if (!g.triangles.empty()) mix(g.triangles.data(), g.triangles.size() * sizeof(int));
  if (!g.areas.empty()) mix(g.areas.data(), g.areas.size());
  const float fs[6] = {s.agentRadius,   s.agentHeight, s.agentMaxClimb,
                       s.agentMaxSlope, s.cellSize,    s.cellHeight};
  mix(fs, sizeof fs);
  mix(&s.minRegionArea, sizeof s.minRegionArea);
  return h;
}

// The input and the tile as one file: a magic word, the input as it was hashed, the polygon count and the
// Detour bytes. Reading compares the stored input with the current one, so a stale or foreign file is a miss.
constexpr char kTileMagic[8] = {'B', 'N', 'A', 'V', 'T', 'I', 'L', '1'};

void PutBytes(std::string& out, const void* data, std::size_t size) {
  out.append(static_cast<const char*>(data), size);
}

std::string EncodeInput(const NavGeometry& g, const NavMeshBuildSettings& s) {
  std::string out;
  const float fs[6] = {s.agentRadius,   s.agentHeight, s.agentMaxClimb,
                       s.agentMaxSlope, s.cellSize,    s.cellHeight};
  PutBytes(out, fs, sizeof fs);
  PutBytes(out, &s.minRegionArea, sizeof s.minRegionArea);
  // The counts precede the arrays, so two inputs that divide the same bytes differently between
  // vertices, triangles and areas still encode differently.
  const std::uint64_t counts[3] = {g.vertices.size(), g.triangles.size(), g.areas.size()};
  PutBytes(out, counts, sizeof counts);
  for (const Vector3& v : g.vertices) {
    const float xyz[3] = {v.x, v.y, v.z};
    PutBytes(out, xyz, sizeof xyz);
  }
  // Numbers are written as they lie in memory, so a file matches only where byte order and type
  // sizes agree. With 4-byte floats and ints, one triangle takes 36 bytes of vertices, 12 of
  // indices and 1 of area.
  if (!g.triangles.empty()) PutBytes(out, g.triangles.data(), g.triangles.size() * sizeof(int));
  if (!g.areas.empty()) PutBytes(out, g.areas.data(), g.areas.size());
  return out;
}

std::filesystem::path TileFile(const std::filesystem::path& folder, std::uint64_t hash) {
  char name[32];
  // Sixteen hex digits, the extension and the terminator take 25 characters, which fits the
  // buffer. Zero padding keeps the names equally long.
  std::snprintf(name, sizeof name, "%016llx.navtile", static_cast<unsigned long long>(hash));
  return folder / name;
}

}  // namespace

struct NavMeshCache::Entry {
  // Compared first, so that the costly comparison of whole geometries runs only for a likely
  // match.
  std::uint64_t hash = 0;
  NavGeometry geometry;
  NavMeshBuildSettings settings;
  // Shared and const: a caller may go on using a tile after the cache has dropped it, and nobody
  // changes it through this pointer.
  std::shared_ptr<const NavTile> tile;
};

// Worlds of one process may step on different threads, so the cache takes a lock.
struct NavMeshCache::State {
  mutable std::mutex mutex;
  std::deque<Entry> entries;  // oldest first
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::vector<std::filesystem::path> shippedFolders;
};

NavMeshCache::NavMeshCache() : state_(std::make_unique<State>()) {}
NavMeshCache::~NavMeshCache() = default;

NavMeshCache& NavMeshCache::Shared() {
  // Created on first use; the language guarantees that this happens once, even when several
  // threads arrive together.
  static NavMeshCache cache;
  return cache;
}

std::shared_ptr<const NavTile> NavMeshCache::Find(const NavGeometry& geometry,
                                                  const NavMeshBuildSettings& settings) {
  // Hashing walks the whole geometry, so it is done before taking the lock.
  const std::uint64_t hash = HashInput(geometry, settings);
  std::lock_guard lock(state_->mutex);
  for (const Entry& e : state_->entries) {
    if (e.hash == hash && SameSettings(e.settings, settings) && SameGeometry(e.geometry, geometry)) {
      ++state_->hits;
      return e.tile;
    }
  }
  // Counts misses in memory only: a tile that is then loaded from a folder has still been counted
  // here.
  ++state_->misses;
  return nullptr;
}

// Copies the whole input, since Find compares against it later. An equal entry is not replaced: a
// second one is appended, and Find keeps returning the older until it is dropped.
void NavMeshCache::Put(const NavGeometry& geometry, const NavMeshBuildSettings& settings,
                       std::shared_ptr<const NavTile> tile) {
  Entry entry{HashInput(geometry, settings), geometry, settings, std::move(tile)};
  std::lock_guard lock(state_->mutex);
  // The oldest insertion leaves first, however often it was used, because Find does not reorder
  // the entries.
  if (state_->entries.size() >= kCapacity) state_->entries.pop_front();
  state_->entries.push_back(std::move(entry));
}

// Returns null when the file is absent or does not match. On a match the tile is also put in
// memory, so the next Find for this input needs no file.
std::shared_ptr<const NavTile> NavMeshCache::Load(const std::filesystem::path& folder,
                                                  const NavGeometry& geometry,
                                                  const NavMeshBuildSettings& settings) {
  const std::uint64_t hash = HashInput(geometry, settings);
  std::optional<std::string> file = atomic_file::Read(TileFile(folder, hash));
  if (!file) return nullptr;
  const std::string input = EncodeInput(geometry, settings);
  // The layout is magic word, input, polygon count, tile bytes. With an input of 200 bytes, head
  // is 8 + 200 = 208, the 4-byte count starts there and the tile at 212.
  const std::size_t head = sizeof kTileMagic + input.size();
  std::int32_t polygons = 0;
  // The size test comes first because the later reads assume these bytes exist; <= also refuses a
  // file that ends before the first tile byte.
  if (file->size() <= head + sizeof polygons ||
      std::memcmp(file->data(), kTileMagic, sizeof kTileMagic) != 0 ||
      file->compare(sizeof kTileMagic, input.size(), input) != 0)
    return nullptr;
  // memcpy, because the count can start at an offset that is not aligned for an int32.
  std::memcpy(&polygons, file->data() + head, sizeof polygons);
  auto tile = std::make_shared<NavTile>();
  tile->polygonCount = polygons;
  tile->bytes.assign(file->begin() + static_cast<std::ptrdiff_t>(head + sizeof polygons), file->end());
  Put(geometry, settings, tile);
  return tile;
}

Status NavMeshCache::Store(const std::filesystem::path& folder, const NavGeometry& geometry,
                           const NavMeshBuildSettings& settings, const NavTile& tile) {
  std::error_code ec;
  // With an error code this does not throw on a file system error, and an existing folder is not
  // an error.
  std::filesystem::create_directories(folder, ec);
  if (ec) return Status::Fail("io", ec.message());
  std::string out(kTileMagic, sizeof kTileMagic);
  out += EncodeInput(geometry, settings);
  const std::int32_t polygons = tile.polygonCount;
  PutBytes(out, &polygons, sizeof polygons);
  // Fields must be appended in the order Load expects them; the tile comes last and has no length
  // of its own, as it runs to the end of the file.
  PutBytes(out, tile.bytes.data(), tile.bytes.size());
  return atomic_file::Write(TileFile(folder, HashInput(geometry, settings)), out);
}

void NavMeshCache::AddShippedFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::lock_guard lock(state_->mutex);
  // Paths are compared as written, so two spellings of one folder are both kept and searched.
  // Folders are searched in the order they were added.
  if (std::find(state_->shippedFolders.begin(), state_->shippedFolders.end(), folder) ==
      state_->shippedFolders.end())
    state_->shippedFolders.push_back(folder);
}

std::shared_ptr<const NavTile> NavMeshCache::LoadShipped(const NavGeometry& geometry,
                                                         const NavMeshBuildSettings& settings) {
  std::vector<std::filesystem::path> folders;
  {
    std::lock_guard lock(state_->mutex);
    // Works on a copy so the lock is released before Load, which takes the same mutex in Put;
    // std::mutex is not recursive, and holding it here would deadlock. It also keeps file reads
    // outside the lock.
    folders = state_->shippedFolders;
  }
  for (const std::filesystem::path& folder : folders) {
    if (std::shared_ptr<const NavTile> tile = Load(folder, geometry, settings)) return tile;
  }
  return nullptr;
}

void NavMeshCache::Clear() {
  std::lock_guard lock(state_->mutex);
  // Only the tiles go; the hit and miss counters and the shipped folders stay.
  state_->entries.clear();
}

std::uint64_t NavMeshCache::hits() const {
  // Find changes the counter on other threads, so even this read needs the lock.
  std::lock_guard lock(state_->mutex);
  return state_->hits;
}

std::uint64_t NavMeshCache::misses() const {
  std::lock_guard lock(state_->mutex);
  return state_->misses;
}

Result<std::unique_ptr<NavMeshData>> NavMeshData::Build(const NavGeometry& geometry,
                                                        const NavMeshBuildSettings& settings, Cache cache,
                                                        const std::filesystem::path& cacheFolder) {
  // Must precede the build, which divides by the cell sizes and relies on a positive radius and
  // height.
  if (const Status usable = settings.Validate(); !usable) return usable.error();
  if (geometry.empty()) return BuildFailure("no geometry");
  NavMeshCache& shared = NavMeshCache::Shared();
  std::shared_ptr<const NavTile> tile;
  // Cheapest source first. Any cache mode other than Use skips all the lookups and also stores
  // nothing, so the tile is built anew.
  if (cache == Cache::Use) tile = shared.Find(geometry, settings);
  if (!tile && cache == Cache::Use) tile = shared.LoadShipped(geometry, settings);
  if (!tile && cache == Cache::Use && !cacheFolder.empty())
    tile = shared.Load(cacheFolder, geometry, settings);
  if (!tile) {
    Result<std::shared_ptr<const NavTile>> built = BuildTile(geometry, settings);
    if (!built) return built.error();
    tile = std::move(built.value());
    if (cache == Cache::Use) {
      shared.Put(geometry, settings, tile);
      // Without the file the next run builds again; nothing else is lost.
      if (!cacheFolder.empty()) (void)shared.Store(cacheFolder, geometry, settings, *tile);
    }
  }
  return FromTile(*tile, settings);
}

Result<std::shared_ptr<const NavTile>> NavMeshData::BuildTile(const NavGeometry& geometry,
                                                              const NavMeshBuildSettings& settings) {
  const int nv = static_cast<int>(geometry.vertices.size());
  const int nt = static_cast<int>(geometry.triangles.size() / 3);
  std::vector<float> verts(static_cast<size_t>(nv) * 3);
  for (int i = 0; i < nv; ++i) {
    verts[i * 3] = geometry.vertices[i].x;
    verts[i * 3 + 1] = geometry.vertices[i].y;
    verts[i * 3 + 2] = geometry.vertices[i].z;
  }

  rcConfig cfg{};
  // An agent radius of 0.6 gives cells of about 0.2. Smaller cells follow walls more closely but
  // the grid grows with the square.
  cfg.cs = settings.cellSize > 0.0f ? settings.cellSize : settings.agentRadius / 3.0f;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Limits become whole cells, rounded against the agent: height and radius up, climb down. With
  // ch 0.3, a height of 2.0 is 6.67 cells and becomes 7, while a climb of 0.4 is 1.33 and becomes
  // 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = settings.minRegionArea;
  // Counted in cells, as minRegionArea is: regions smaller than 400 cells are merged into a
  // neighbour where possible.
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  // Recast rounds surface heights up to the next cell; starting the grid just under a cell boundary keeps
  // surfaces at whole cells from the bottom (most map floors) at their true height instead of a cell above.
  cfg.bmin[1] -= cfg.ch * 0.99f;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid.p ||
      !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return BuildFailure("heightfield allocation failed");
  }
  // Everything starts unwalkable; the next call marks only the triangles whose slope is within the
  // limit.
  std::vector<unsigned char> areas(nt, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, geometry.triangles.data(), nt,
                          areas.data());
  for (int i = 0; i < nt; ++i) {
    // Triangles of other areas lose the mark but are still rasterised, so they act as obstacles
    // instead of leaving a gap in the geometry.
    if (geometry.areas[i] != NavArea::kWalkable) areas[i] = RC_NULL_AREA;
  }
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, geometry.triangles.data(), areas.data(), nt, *solid.p,
                            cfg.walkableClimb)) {
    return BuildFailure("rasterisation failed");
  }
  // This filter comes first because it makes low obstacles walkable again, which would undo part
  // of what the ledge filter removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  // The order is fixed: erosion pulls the surface back from walls by the agent's radius, the
  // distance field is measured on what remains, and regions grow from that field. Because of the
  // erosion, queries can treat the agent as a point.
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
      !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return BuildFailure("region build failed");
  }
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours.p ||
      !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p)) {
    return BuildFailure("contour build failed");
  }
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  // The detail mesh adds height samples to the flat polygons, so that heights read on slopes and
  // steps stay close to the surface.
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!poly.p || !detail.p || !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p) ||
      !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError,
                             *detail.p)) {
    return BuildFailure("polygon mesh build failed");
  }
  // Geometry that is too steep or too narrow can pass every step and still yield nothing; this
  // names the cause before Detour refuses the empty mesh.
  if (poly.p->npolys == 0) {
    return BuildFailure("no walkable surface");
  }
  for (int i = 0; i < poly.p->npolys; ++i) {
    // Recast marks every walkable polygon with its own walkable id; here that is area 0.
    poly.p->areas[i] = NavArea::kWalkable;
    // This is the bit QueryFilter tests. A polygon with no flags would be rejected under every
    // mask.
    poly.p->flags[i] = 1 << NavArea::kWalkable;
  }

  dtNavMeshCreateParams params{};
  params.verts = poly.p->verts;
  params.vertCount = poly.p->nverts;
  params.polys = poly.p->polys;
  params.polyAreas = poly.p->areas;
  params.polyFlags = poly.p->flags;
  params.polyCount = poly.p->npolys;
  params.nvp = poly.p->nvp;
  params.detailMeshes = detail.p->meshes;
  params.detailVerts = detail.p->verts;
  params.detailVertsCount = detail.p->nverts;
  params.detailTris = detail.p->tris;
  params.detailTriCount = detail.p->ntris;
  // These three are in world units, unlike the fields of cfg, which count cells.
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, poly.p->bmin);
  rcVcopy(params.bmax, poly.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    return BuildFailure("navigation data build failed");
  }

  auto tile = std::make_shared<NavTile>();
  // Detour allocated data, so it is copied into the tile and released with dtFree, not delete.
  tile->bytes.assign(data, data + dataSize);
  tile->polygonCount = poly.p->npolys;
  dtFree(data);
  return std::shared_ptr<const NavTile>(std::move(tile));
}

Result<std::unique_ptr<NavMeshData>> NavMeshData::FromTile(const NavTile& tile,
                                                           const NavMeshBuildSettings& settings) {
  const int dataSize = static_cast<int>(tile.bytes.size());
  // The mesh will release this buffer itself through dtFree, so it has to come from dtAlloc, and
  // the shared tile's own bytes cannot be handed over.
  auto* data = static_cast<unsigned char*>(dtAlloc(tile.bytes.size(), DT_ALLOC_PERM));
  if (data == nullptr) {
    return BuildFailure("navigation data allocation failed");
  }
  std::memcpy(data, tile.bytes.data(), tile.bytes.size());
  std::unique_ptr<NavMeshData> result(new NavMeshData());
  result->settings_ = settings;
  result->polygonCount_ = tile.polygonCount;
  result->mesh_ = dtAllocNavMesh();
  // The mesh takes the data on success; on failure it is still ours to free.
  if (!result->mesh_ || dtStatusFailed(result->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return BuildFailure("navigation mesh init failed");
  }
  result->query_ = dtAllocNavMeshQuery();
  // From here on the mesh owns data, so a failure must not free it again; destroying result
  // releases everything.
  if (!result->query_ || dtStatusFailed(result->query_->init(result->mesh_, kMaxQueryNodes))) {
    return BuildFailure("navigation query init failed");
  }
  return result;
}

bool NavMeshData::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                                 int areaMask) const {
  hit = NavMeshHit{};
  // Refuses negative distances and NaN alike, with the hit already emptied.
  if (!(maxDistance >= 0.0f)) return false;
  QueryFilter filter(areaMask);
  const float center[3] = {point.x, point.y, point.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success even when nothing lies in the box, so ref has to be checked as well.
  if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0)
    return false;
  Vector3 p(nearest[0], nearest[1], nearest[2]);
  float distance = Vector3::Distance(p, point);
  // The search covers a box, whose corners are farther away than maxDistance. With a limit of 1, a
  // point offset by (0.9, 0, 0.9) is inside the box but about 1.27 away, so it is refused.
  if (distance > maxDistance) return false;
  hit.position = p;
  hit.distance = distance;
  hit.mask = 1 << NavArea::kWalkable;
  hit.hit = true;
  return true;
}

// Returns 0 and leaves nearest untouched when no polygon that matches the mask is close enough. A
// radius of 0.5 and a height of 2 search 2 units to each side and 4 up and down.
NavPolyRef NavMeshData::FindNearestPoly(const Vector3& point, int areaMask, Vector3* nearest) const {
  QueryFilter filter(areaMask);
  const float center[3] = {point.x, point.y, point.z};
  // Search about an agent's size around the point, deeper vertically so a point above the floor finds it.
  const float extents[3] = {settings_.agentRadius * 4.0f, settings_.agentHeight * 2.0f,
                            settings_.agentRadius * 4.0f};
  dtPolyRef ref = 0;
  float p[3];
  if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter, &ref, p)) || ref == 0) return 0;
  if (nearest) *nearest = Vector3(p[0], p[1], p[2]);
  return ref;
}

bool NavMeshData::FindPath(const Vector3& from, const Vector3& to, int areaMask,
                           std::vector<Vector3>& corners, bool* partial) const {
  // Emptied before any early return, so a failed search does not leave the corners of an earlier
  // path.
  corners.clear();
  if (partial) *partial = false;
  QueryFilter filter(areaMask);
  Vector3 start, end;
  NavPolyRef startRef = FindNearestPoly(from, areaMask, &start);
  if (startRef == 0) return false;
  NavPolyRef endRef = FindNearestPoly(to, areaMask, &end);
  bool isPartial = false;
  if (endRef == 0) {
    // A goal off the mesh: aim at its foot on the mesh as far as the search reaches.
    endRef = startRef;
    end = start;
    isPartial = true;
  }
  float s[3] = {start.x, start.y, start.z}, e[3] = {end.x, end.y, end.z};
  dtPolyRef path[kMaxPathPolys];
  int pathCount = 0;
  dtStatus status = query_->findPath(startRef, endRef, s, e, &filter, path, &pathCount, kMaxPathPolys);
  if (dtStatusFailed(status) || pathCount == 0) return false;
  // The route stops short when the goal cannot be reached or a limit was hit; its last polygon is
  // then not the goal's.
  if (dtStatusDetail(status, DT_PARTIAL_RESULT) || path[pathCount - 1] != endRef) {
    isPartial = true;
    // Moves the end point onto the last polygon reached, since the straight path must end inside
    // the corridor it is given.
    query_->closestPointOnPoly(path[pathCount - 1], e, e, nullptr);
  }
  float straight[kMaxCorners * 3];
  int count = 0;
  // Pulls the corridor of polygons tight into corner points. The first corner is the start itself,
  // which is why NavMeshAgent::Plan goes on from index 1.
  if (dtStatusFailed(
          query_->findStraightPath(s, e, path, pathCount, straight, nullptr, nullptr, &count, kMaxCorners))) {
    return false;
  }
  for (int i = 0; i < count; ++i)
    corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  if (partial) *partial = isPartial;
  return !corners.empty();
}

// Moves towards the target and slides along walls, so the result may fall short of it. poly is
// updated to the polygon reached, and the caller passes it back for the next move.
Vector3 NavMeshData::MoveAlongSurface(NavPolyRef& poly, const Vector3& from, const Vector3& to,
                                      int areaMask) const {
  QueryFilter filter(areaMask);
  // A missing or outdated polygon is looked up again from the position; if none is near, the point
  // stays where it is and poly is 0.
  if (poly == 0 || !mesh_->isValidPolyRef(poly)) {
    poly = FindNearestPoly(from, areaMask);
    if (poly == 0) return from;
  }
  float s[3] = {from.x, from.y, from.z}, e[3] = {to.x, to.y, to.z}, r[3];
  dtPolyRef visited[16];
  int visitedCount = 0;
  if (dtStatusFailed(query_->moveAlongSurface(poly, s, e, &filter, r, visited, &visitedCount, 16)) ||
      visitedCount == 0) {
    return from;
  }
  // The visited polygons are in walking order, so the last one holds the new position.
  poly = visited[visitedCount - 1];
  float h = r[1];
  // Detour does not fit the moved point to the surface height, so y is read from the polygon; when
  // that fails, the height from the move is kept.
  if (dtStatusSucceed(query_->getPolyHeight(poly, r, &h))) r[1] = h;
  return {r[0], r[1], r[2]};
}

}  // namespace engine
