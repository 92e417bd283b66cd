#pragma once

#include <cstdint>
#include <string>

#include "engine/core/result.h"

namespace ads {

// The simulated ad network's behaviour. Delays are wall-clock time on the network's own thread.
struct AdsConfig {
  // Share of advert requests that get an advert, 0 to 1; the rest fail to load with "No fill".
  double fillRate = 1.0;
  int initDelayMs = 100;
  int loadDelayMs = 500;
  // From a show request to the advert covering the screen.
  int openDelayMs = 50;
  // How long a shown interstitial stays up before the player closes it.
  int closeAfterMs = 3000;
  std::uint64_t seed = 1;

  // Whether the settings are usable; otherwise what is wrong (code "config").
  engine::Status Validate() const;
};

}  // namespace ads
