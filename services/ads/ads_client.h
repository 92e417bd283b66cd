#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/ad_network.h"
#include "services/ads/ads_config.h"
#include "services/ads/banner.h"
#include "services/ads/interstitial.h"

namespace ads {

// The advertising client of one device over the simulated network. Adverts made here keep working
// only while the client lives; afterwards their calls do nothing.
class AdsClient {
 public:
  explicit AdsClient(AdsConfig config = {}, AdNetwork::LogSink sink = {});

  // `done` runs on the ad network's thread once the network is ready.
  void Initialize(std::function<void()> done);
  bool isInitialized() const { return *initialized_; }

  std::shared_ptr<Banner> CreateBanner(const std::string& unitId);
  std::shared_ptr<Interstitial> CreateInterstitial(const std::string& unitId);

  // Every request and event so far, oldest first.
  std::vector<std::string> LogLines() const { return network_->LogLines(); }
  AdNetwork& network() { return *network_; }

 private:
  std::shared_ptr<AdNetwork> network_;
  std::shared_ptr<std::atomic<bool>> initialized_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace ads
