#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"

namespace brontel {

class LobbyManager;

// One cell of the daily grid: the kind's picture, its amount and its day.
class DailyReward : public engine::ComponentOf<DailyReward> {
 public:
  engine::Ref<engine::Image> frameImg;
  engine::Ref<engine::Image> item;
  engine::Ref<engine::Text> value;
  engine::Ref<engine::Text> day;
  // Scene fields nothing reads.
  engine::Ref<engine::Image> dayImg;
  int tag = 0;
};

// Marks a daily reward object; no behaviour.
class DailyRewardData : public engine::ComponentOf<DailyRewardData> {};

// The daily grid panel: each time it is shown it lays out the fifteen days of the current schedule, days
// already paid in this cycle in gray.
class DailyRewardController : public engine::ComponentOf<DailyRewardController> {
 public:
  static constexpr int kCells = 15;

  engine::AudioClipPtr clickSfx;
  engine::Ref<engine::GameObject> content;     // the grid's parent
  engine::Ref<engine::GameObject> itemPrefab;  // the cell template (inactive, with a DailyReward)
  std::vector<engine::Sprite*> itemImgs;       // one per reward kind
  engine::MaterialPtr grayMaterial;
  engine::Ref<LobbyManager> lobbyManager;
  // Scene fields nothing reads.
  std::vector<engine::Sprite*> dayImgs;
  std::vector<engine::Ref<DailyReward>> dailyReawrads;
  std::vector<int> values = std::vector<int>(45, 0);

  void OnEnabled() override;
  void OnClickClose();
  void OnClickDailyReward() {}

 private:
  void Build();
};

}  // namespace brontel
