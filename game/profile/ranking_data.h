#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace brontel {

// One leaderboard row: the row template's texts and flag, filled by the panel.
class RankingData : public engine::ComponentOf<RankingData> {
 public:
  engine::Ref<engine::Text> no;
  engine::Ref<engine::Image> country;
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> level;
  engine::Ref<engine::Text> score;
};

}  // namespace brontel
