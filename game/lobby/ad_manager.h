#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/network/ui_main.h"

namespace ads {
class Banner;
}

namespace brontel {

// The lobby's banner advert at the bottom of the screen, requested at the first frame. Its unit is the
// setting "ads.bannerUnitId"; without one (or without an advertising client) there is no banner.
class ADManager : public engine::ComponentOf<ADManager> {
 public:
  static constexpr const char* kBannerUnitKey = "ads.bannerUnitId";

  std::shared_ptr<ads::Banner> bannerView;
  // The start buttons, which hide the banner for a single-player start; handed the banner once made.
  engine::Ref<UIMain> uiMain;

  void OnFirstFrame() override;
  void RequestBanner();
  // Takes the banner off the screen (the single-player start).
  void Hide();
};

}  // namespace brontel
