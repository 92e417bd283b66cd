#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/profile/ranking_info.h"

namespace brontel {

// The leaderboard panel: lists the ten best records once, the first time the panel is active; hiding and
// showing it again keeps those rows.
class RankinPanel : public engine::ComponentOf<RankinPanel> {
 public:
  static constexpr int kRows = 10;

  engine::Ref<engine::GameObject> rankContent;  // the rows become its children
  engine::Ref<engine::GameObject> item;         // the row template, carrying a RankingData

  void OnFirstFrame() override;

  // True while the list is being fetched and built; listBuilt once that has ended (rows or none).
  bool isListing() const { return listing_.running(); }
  bool listBuilt() const { return opened_ && !listing_.running(); }

  // The flag sprite's path for a country code: "country/" and the code in lower case, "country/none" for
  // none.
  static std::string FlagPath(const std::string& countryCode);

 private:
  engine::Routine<> ListRoutine();
  void AddRow(const RankingInfo& info, int rank);

  bool opened_ = false;  // the first frame has run
  engine::Coroutine listing_;
};

}  // namespace brontel
