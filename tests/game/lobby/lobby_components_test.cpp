/*
 * Checks three helpers that live beside the lobby's controller: the advert banner, the connection
 * picture and the background music. The banner tests register an advert client before the lobby
 * loads, because the banner is requested during loading. Each component is then looked up in the
 * loaded scene and observed while frames are stepped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/lobby/ad_manager.h"
#include "game/lobby/audio_controller.h"
#include "game/lobby/wifi.h"
#include "services/ads/ads_client.h"
#include "services/ads/banner.h"
#include "support/lobby_world.h"

namespace brontel::testing {
namespace {

class LobbyComponents : public LobbyWorld {
 protected:
  // Passing true also finds components on hidden objects, as needed below for the connection
  // picture on the hidden match panel.
  ADManager* Ads() const { return engine::Object::FindObjectOfType<ADManager>(true); }
};

TEST_F(LobbyComponents, TheBannerIsRequestedAtTheBottomAndTheSinglePlayerStartHidesIt) {
  ads::AdsConfig config;
  // Both delays are cut to 1 ms so that the banner arrives within a few frames.
  config.initDelayMs = 1;
  config.loadDelayMs = 1;
  world->Emplace<ads::AdsClient>(config);
  LoadLobby();
  ASSERT_NE(Ads()->bannerView, nullptr);
  EXPECT_EQ(Ads()->bannerView->unitId(), "test-banner");
  EXPECT_EQ(LogCount("ShowBanner"), 1u);
  // The banner exists as soon as the lobby has loaded but becomes visible only after the delays,
  // so the test has to step for it.
  ASSERT_TRUE(StepUntil([this] { return Ads()->bannerView->isVisible(); }));
  Lobby()->mainObj->Play();
  EXPECT_FALSE(Ads()->bannerView->isVisible());
}

TEST_F(LobbyComponents, WithoutABannerUnitThereIsNoBanner) {
  // With a client present, the missing unit is the only reason left for having no banner.
  world->Emplace<ads::AdsClient>();
  Config().Set("ads.bannerUnitId", "");
  LoadLobby();
  EXPECT_EQ(Ads()->bannerView, nullptr);
  EXPECT_EQ(LogCount("the setting ads.bannerUnitId is missing"), 1u);
  EXPECT_EQ(LogCount("ShowBanner"), 0u);
  Lobby()->mainObj->Play();  // nothing to hide, nothing breaks
}

TEST_F(LobbyComponents, TheConnectionPictureCyclesAndTheBackgroundLoops) {
  LoadLobby();
  wifi* signal = engine::Object::FindObjectOfType<wifi>(true);
  ASSERT_NE(signal, nullptr);
  ASSERT_EQ(signal->sprites.size(), 4u);
  // The match panel is hidden in the lobby; the picture moves once it is shown.
  Lobby()->matchPanel->SetActive(true);
  Step();
  std::vector<engine::Sprite*> seen;
  for (int i = 0; i < 60; ++i) {
    // Records a sprite only when it differs from the last one, so the list holds changes and not
    // frames.
    if (seen.empty() || seen.back() != signal->wifiImg->sprite) seen.push_back(signal->wifiImg->sprite);
    Step();
  }
  // Four sprites need five entries to prove the cycle: the fifth must be the first sprite again.
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[0], signal->sprites[0]);
  EXPECT_EQ(seen[1], signal->sprites[1]);
  EXPECT_EQ(seen[4], signal->sprites[0]);

  auto* music = engine::Object::FindObjectOfType<AudioController>(true);
  auto* source = music->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  // The loop flag is checked directly, which saves stepping through the whole clip.
  EXPECT_TRUE(source->loop);
}

}  // namespace
}  // namespace brontel::testing
