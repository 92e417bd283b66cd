#include <array>

#include "game/profile/items.h"
#include "game/profile/user_data.h"

namespace brontel {
namespace {

using I = Items;
// The three fifteen-day schedules, one per cycle step, day 1 first.
constexpr std::array<std::array<Items, 15>, 3> kDailyRewardSchedules = {{
    {I::Coin, I::Ruby, I::Coin, I::Shield, I::Question, I::Energy, I::Guided, I::Coin, I::Ruby, I::Question,
     I::Energy, I::Ruby, I::Coin, I::Shield, I::Penetrator},
    {I::Ruby, I::Coin, I::Energy, I::Coin, I::Energy, I::Coin, I::Shield, I::Mine, I::Ruby, I::LandMine,
     I::Question, I::Ruby, I::Coin, I::Shield, I::Guided},
    {I::Coin, I::Ruby, I::Coin, I::Shield, I::Ruby, I::Coin, I::Mine, I::Energy, I::Ruby, I::GuidedTripple,
     I::Question, I::LandMine, I::Ruby, I::Coin, I::Atomic},
}};

}  // namespace

void UserData::MakeDailyRewardData(int step) {
  // An unknown step leaves the table as it was.
  if (step < 0 || step >= static_cast<int>(kDailyRewardSchedules.size())) return;
  const auto& schedule = kDailyRewardSchedules[static_cast<std::size_t>(step)];
  for (std::size_t day = 0; day < schedule.size(); ++day)
    datas[day] = static_cast<std::int32_t>(schedule[day]);
}

}  // namespace brontel
