/*
 * Front door to the adverts: owns the shared network, starts it up after a delay, and hands that
 * same network to each banner and interstitial it creates.
 */
#include "services/ads/ads_client.h"

namespace ads {

AdsClient::AdsClient(AdsConfig config, AdNetwork::LogSink sink)
    : network_(std::make_shared<AdNetwork>(config, std::move(sink))) {}

void AdsClient::Initialize(std::function<void()> done) {
  network_->Log("Ads: initialise requested");
  // The task runs on the network's thread, which the network joins before it goes.
  AdNetwork* network = network_.get();
  network_->After(network_->config().initDelayMs,
                  [network, initialized = initialized_, done = std::move(done)] {
                    // Set before `done` is called, so a callback that checks the flag already
                    // finds it true; an empty `done` is skipped.
                    initialized->store(true);
                    network->Log("Ads: initialised");
                    if (done) done();
                  });
}

std::shared_ptr<Banner> AdsClient::CreateBanner(const std::string& unitId) {
  return std::make_shared<Banner>(network_, unitId);
}

std::shared_ptr<Interstitial> AdsClient::CreateInterstitial(const std::string& unitId) {
  return std::make_shared<Interstitial>(network_, unitId);
}

}  // namespace ads
