#include "game/network/store_page.h"

#include <string>

#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace brontel {

namespace {

constexpr const char* kStorePrefixKey = "web.storePagePrefix";
constexpr std::string_view kUnsetLinkMarker = "XXXXXX";

}  // namespace

bool OpenStorePage(engine::World& world) {
  std::string prefix;
  if (const auto* settings = world.Get<engine::Settings>()) prefix = settings->GetString(kStorePrefixKey);
  // Without a configured store page there is nothing to open: the bare identifier is no address.
  const std::string address = prefix.empty() ? std::string() : prefix + world.device().applicationId();
  if (address.empty() || address.ends_with(kUnsetLinkMarker)) {
    engine::Debug::LogWarning("UIMain: You didn't replace your app links!");
    return false;
  }
  world.device().OpenURL(address);
  return true;
}

}  // namespace brontel
