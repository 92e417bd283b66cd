#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace brontel {

// One catalogue entry of the item shop (an item or a weapon): its picture, texts and prices.
class ShopItem : public engine::ComponentOf<ShopItem> {
 public:
  engine::Ref<engine::Image> back;
  engine::Ref<engine::Image> thumb;
  engine::Ref<engine::Image> coinImage;
  engine::Ref<engine::Image> rubyImage;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Text> coinValue;
  engine::Ref<engine::Text> rubyValue;
  std::int32_t coinNum = 0;  // gold price
  std::int32_t rubyNum = 0;  // gem price
  std::int32_t i = 0;        // slot
};

// One gold pack of the coin panel: gems in, gold out.
class CoinItem : public engine::ComponentOf<CoinItem> {
 public:
  engine::Ref<engine::Image> thumb;
  engine::Ref<engine::Image> rubyThumb;
  engine::Ref<engine::Text> num;
  engine::Ref<engine::Text> money;
  engine::Ref<engine::Text> rubyNum;
  std::int32_t coin = 0;   // gold amount
  std::int32_t ruby = 0;   // gem price
  std::int32_t index = 0;  // row
};

// Scene markers of the coin panel and its entry template; no behaviour.
class CoinController : public engine::ComponentOf<CoinController> {};
class CoinItemPrefab : public engine::ComponentOf<CoinItemPrefab> {};

}  // namespace brontel
