/*
 * Checks the simulated ad network's settings and reports the first one out of range, testing the
 * fill rate before the delays.
 */
#include "services/ads/ads_config.h"

namespace ads {

engine::Status AdsConfig::Validate() const {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(fillRate >= 0.0 && fillRate <= 1.0))
    return engine::Status::Fail("config", "fillRate must lie between 0 and 1");
  if (initDelayMs < 0 || loadDelayMs < 0 || openDelayMs < 0 || closeAfterMs < 0)
    return engine::Status::Fail("config", "delays must not be negative");
  return engine::Status::Ok();
}

}  // namespace ads
