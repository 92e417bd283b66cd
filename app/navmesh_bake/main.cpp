// brontel-navmesh-bake OUT: builds the navigation tiles of the game's maps once, when the program is built,
// and keeps them in OUT for the client to ship. A device then loads a map's tiles instead of building them at
// its first visit; a tile is only used when the map's geometry is exactly the one it was built from.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/world.h"
#include "game/scenes/scene_registry.h"

namespace {

constexpr int kLoadFrames = 10;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: brontel-navmesh-bake OUT\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  // The maps' worlds keep their tiles in a device folder of their own; only the tiles are taken from it.
  const std::filesystem::path scratch = out.string() + ".building";
  std::filesystem::remove_all(scratch, ec);
  for (int map = 0; map < brontel::kMapCount; ++map) {
    engine::WorldConfig config;
    config.name = "navmesh-bake";
    config.dataDir = scratch;
    engine::World world(config);
    engine::World::Scope scope(world);
    brontel::RegisterScenes(world);
    const int buildIndex = brontel::kFirstMapBuildIndex + map;
    world.scenes().Load(buildIndex);
    for (int frame = 0; frame < kLoadFrames; ++frame) world.Step(1.0f / 60.0f);
    if (world.activeScene().buildIndex != buildIndex) {
      std::fprintf(stderr, "brontel-navmesh-bake: map %d did not load\n", buildIndex);
      return 1;
    }
  }
  std::filesystem::remove_all(out, ec);
  std::filesystem::create_directories(out, ec);
  int tiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch / "navmesh", ec)) {
    if (entry.path().extension() != ".navtile") continue;
    std::filesystem::copy_file(entry.path(), out / entry.path().filename(), ec);
    if (ec) {
      std::fprintf(stderr, "brontel-navmesh-bake: %s: %s\n", entry.path().string().c_str(), ec.message().c_str());
      return 1;
    }
    ++tiles;
  }
  std::filesystem::remove_all(scratch, ec);
  if (tiles == 0) {
    std::fputs("brontel-navmesh-bake: no map made a navigation tile\n", stderr);
    return 1;
  }
  return 0;
}
