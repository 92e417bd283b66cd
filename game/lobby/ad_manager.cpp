/*
 * Creates and requests the lobby banner at the first frame, provided that both an advertising
 * client and a banner unit exist. Otherwise it logs the reason and bannerView stays as it was.
 */
#include "game/lobby/ad_manager.h"

#include <string>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/network/ui_main.h"
#include "services/ads/ads_client.h"
#include "services/ads/banner.h"

namespace brontel {

void ADManager::OnFirstFrame() {
  RequestBanner();
}

void ADManager::RequestBanner() {
  engine::World& w = world();
  auto* client = w.Get<ads::AdsClient>();
  if (client == nullptr) {
    engine::Debug::Log("ADManager: no advertising client; no banner");
    return;
  }
  const auto* settings = w.Get<engine::Settings>();
  const std::string unit = settings != nullptr ? settings->GetString(kBannerUnitKey) : std::string();
  if (unit.empty()) {
    engine::Debug::LogWarning(std::string("ADManager: the setting ") + kBannerUnitKey +
                              " is missing; the lobby shows no banner");
    return;
  }
  bannerView = client->CreateBanner(unit);
  // The completion is empty: the request below does not wait for it.
  client->Initialize([] {});
  bannerView->Request();
  // Handed over only here, so uiMain receives no banner from the early returns above.
  if (uiMain) uiMain->adManager = bannerView;
  engine::Debug::Log("ShowBanner");
}

void ADManager::Hide() {
  if (bannerView) bannerView->Hide();
}

}  // namespace brontel
