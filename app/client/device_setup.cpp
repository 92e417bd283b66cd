#include "client/device_setup.h"

#include <chrono>
#include <string>

#include "engine/navigation/nav_mesh_data.h"
#include "services/backend/backend_client.h"
#include "services/net/network_client.h"

namespace brontel::app {

namespace {

// About a hundred years either way: far enough for any test, near enough that time points never overflow.
constexpr long long kMaxClockOffsetDays = 36500;

}  // namespace

void SetUpDevice(engine::World& world, const engine::Settings& settings) {
  world.Emplace<engine::Settings>(settings);
  // The maps' navigation tiles come with the program: no device builds them at its first visit of a map.
  engine::NavMeshCache::Shared().AddShippedFolder(BRONTEL_SHIPPED_NAVMESH_DIR);

  net::NetworkSettings& stored = net::NetworkClient::Of(world).settings();
  stored.appId = settings.GetString("application.id", stored.appId);
  stored.serverAddress = settings.GetString("roomServer.host", stored.serverAddress);
  const long long port = settings.GetInt("roomServer.port", stored.serverPort);
  if (port > 0 && port <= 65535) {
    stored.serverPort = static_cast<std::uint16_t>(port);
  } else {
    world.log().Warning("roomServer.port " + std::to_string(port) + " is no port; keeping " +
                        std::to_string(stored.serverPort));
  }

  backend::BackendClientConfig config = backend::BackendClientConfig::FromSettings(settings);
  config.dataDir = world.config().dataDir;
  // "clock.offsetDays" plays the device some days ahead (or back): its local date and, when the backend is
  // embedded, the service's save times with it, as if the player came back that much later.
  const long long offsetDays = settings.GetInt("clock.offsetDays", 0);
  if (offsetDays != 0 && offsetDays >= -kMaxClockOffsetDays && offsetDays <= kMaxClockOffsetDays) {
    const std::chrono::seconds offset(offsetDays * 24 * 3600);
    world.device().SetClockOffset(offset);
    config.serviceClockMs = [offset] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 (std::chrono::system_clock::now() + offset).time_since_epoch())
          .count();
    };
    world.log().Info("the device's clock runs " + std::to_string(offsetDays) + " days off");
  } else if (offsetDays != 0) {
    world.log().Warning("clock.offsetDays " + std::to_string(offsetDays) + " is out of range; ignored");
  }
  backend::BackendClient::Install(world, std::move(config));
}

}  // namespace brontel::app
