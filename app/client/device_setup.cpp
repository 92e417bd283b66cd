#include "client/device_setup.h"

#include "services/backend/backend_client.h"
#include "services/net/network_client.h"

namespace brontel::app {

void SetUpDevice(engine::World& world, const engine::Settings& settings) {
  world.Emplace<engine::Settings>(settings);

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
  backend::BackendClient::Install(world, std::move(config));
}

}  // namespace brontel::app
