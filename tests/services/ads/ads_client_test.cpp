/*
 * Drives interstitials and banners through their life cycle, checking the events they raise and
 * the lines they log. Events arrive on the ad network's own thread, so a recorder collects them
 * under a lock and the test thread waits on it for a number of events before it checks anything.
 * Short delays keep the waits brief, and the fill rate decides whether a load succeeds. The
 * recorder's events accumulate over a test, so each wait names the running total.
 */
#include "services/ads/ads_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Collects events raised on the ad network's thread, with the thread each came on.
class Recorder {
 public:
  std::function<void()> Event(std::string name) {
    return [this, name] { Add(name); };
  }
  std::function<void(const std::string&)> Failure(std::string name) {
    return [this, name](const std::string& reason) { Add(name + ":" + reason); };
  }
  // Waits up to 2 s for `count` events.
  std::vector<std::string> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // On a timeout this returns whatever has arrived, so callers must check the size or contents.
    // An event that came before the call satisfies the condition at once.
    wake_.wait_for(lock, std::chrono::seconds(2), [&] { return names_.size() >= count; });
    return names_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  void Add(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Both lists grow under one lock, so entry i of each belongs to the same event.
    names_.push_back(name);
    threads_.push_back(std::this_thread::get_id());
    wake_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> names_;
  std::vector<std::thread::id> threads_;
};

// A rate of 1.0 fills each load and 0.0 fills none, which makes the outcome certain in the tests
// that use them.
ads::AdsConfig Fast(double fillRate = 1.0) {
  ads::AdsConfig config;
  config.fillRate = fillRate;
  config.initDelayMs = 1;
  config.loadDelayMs = 2;
  config.openDelayMs = 1;
  config.closeAfterMs = 5;
  return config;
}

TEST(AdsClient, InterstitialRunsItsLifecycleOnTheNetworkThread) {
  ads::AdsClient client(Fast());
  Recorder events;
  client.Initialize(events.Event("initialised"));
  ASSERT_EQ(events.WaitFor(1).size(), 1u);
  EXPECT_TRUE(client.isInitialized());

  auto advert = client.CreateInterstitial("unit-i");
  advert->SetEvents(
      {events.Event("loaded"), events.Failure("failed"), events.Event("opening"), events.Event("closed")});
  advert->Show();  // not loaded yet: ignored
  advert->Load();
  advert->Load();  // already loading: ignored
  ASSERT_EQ(events.WaitFor(2).size(), 2u);
  EXPECT_TRUE(advert->IsLoaded());
  advert->Show();
  EXPECT_FALSE(advert->IsLoaded());
  EXPECT_EQ(events.WaitFor(4), (std::vector<std::string>{"initialised", "loaded", "opening", "closed"}));
  for (auto id : events.threads()) {
    EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(id, client.network().threadId());
  }

  EXPECT_EQ(client.LogLines(),
            (std::vector<std::string>{
                "Ads: initialise requested",
                "Ads: initialised",
                "Ads: interstitial unit-i show ignored: not loaded",
                "Ads: interstitial unit-i load requested",
                "Ads: interstitial unit-i load ignored: already loading, loaded or showing",
                "Ads: interstitial unit-i loaded",
                "Ads: interstitial unit-i show requested",
                "Ads: interstitial unit-i opening",
                "Ads: interstitial unit-i closed",
            }));
}

TEST(AdsClient, NoFillAndDestroy) {
  ads::AdsClient client(Fast(0.0));
  Recorder events;
  auto advert = client.CreateInterstitial("unit-i");
  advert->SetEvents({events.Event("loaded"), events.Failure("failed"), {}, {}});
  advert->Load();
  EXPECT_EQ(events.WaitFor(1), std::vector<std::string>{"failed:No fill"});
  EXPECT_FALSE(advert->IsLoaded());

  // A destroyed advert raises nothing, even for a load already under way.
  advert->Load();
  advert->Destroy();
  advert->Load();
  // The load takes 2 ms, so 20 ms is ample for a cancelled one to raise its event by mistake. The
  // recorder must still hold just the first failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(events.WaitFor(1).size(), 1u);
  EXPECT_EQ(client.LogLines().back(), "Ads: interstitial unit-i load ignored: destroyed");
}

TEST(AdsClient, FillRateIsSeeded) {
  auto fills = [](std::uint64_t seed) {
    auto config = Fast(0.5);
    config.seed = seed;
    // Each call builds a new network, so the draws start from the seed again and two runs can be
    // compared.
    ads::AdNetwork network(config);
    std::vector<bool> draws;
    for (int i = 0; i < 64; ++i) draws.push_back(network.DrawFill());
    return draws;
  };
  auto draws = fills(7);
  EXPECT_EQ(draws, fills(7));
  auto filled = std::count(draws.begin(), draws.end(), true);
  // Half of 64 draws is 32, and the bounds allow 22 either way. They catch a rate that is ignored,
  // not a slight bias.
  EXPECT_GT(filled, 10);
  EXPECT_LT(filled, 54);
}

TEST(AdsClient, BannerRequestHideShowDestroy) {
  ads::AdsClient client(Fast());
  Recorder events;
  auto banner = client.CreateBanner("unit-b");
  banner->SetEvents({events.Event("loaded"), events.Failure("failed")});
  banner->Request();
  ASSERT_EQ(events.WaitFor(1).size(), 1u);
  EXPECT_TRUE(banner->isVisible());
  banner->Hide();
  EXPECT_FALSE(banner->isVisible());
  banner->Show();
  EXPECT_TRUE(banner->isVisible());
  banner->Destroy();
  EXPECT_FALSE(banner->isVisible());
  banner->Request();
  EXPECT_EQ(client.LogLines().back(), "Ads: banner unit-b request ignored: destroyed");
}

TEST(AdsClient, AdvertsOutlivingTheClientDoNothing) {
  std::shared_ptr<ads::Interstitial> advert;
  {
    auto config = Fast();
    // A load of one second is certain to be still pending when the client goes out of scope.
    config.loadDelayMs = 1000;
    ads::AdsClient client(config);
    advert = client.CreateInterstitial("unit-i");
    advert->Load();
  }
  // The shared pointer keeps the advert itself alive, so these calls reach a valid object whose
  // client is gone.
  advert->Load();
  advert->Show();
  EXPECT_FALSE(advert->IsLoaded());
}

}  // namespace
