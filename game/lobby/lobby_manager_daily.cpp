#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/math/random.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "game/lobby/daily_bonus.h"
#include "game/lobby/language.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/reward_popup.h"
#include "game/profile/main.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/error.h"

namespace brontel {

namespace {

bool SignedIn(engine::World& world) {
  const auto* client = world.Get<backend::BackendClient>();
  return client != nullptr && client->IsSignedIn();
}

}  // namespace

engine::DateTime LobbyManager::GetUpdateTime() {
  return DailyUpdateTime(world());
}

engine::Routine<int> LobbyManager::FetchLoginDateSpan(
    std::function<void(const backend::Error&)> errorCallback) {
  return DailyLoginDateSpan(world(), std::move(errorCallback));
}

engine::Routine<> LobbyManager::ShowDailyBonus() {
  // The user is looked for once more after one frame, never again.
  if (!SignedIn(world())) co_await engine::NextFrame();
  engine::Debug::Log("ShowDailyBonus  day0");
  const engine::Ref<Main> app(Main::Instance());
  const int days = co_await FetchLoginDateSpan([app](const backend::Error& error) {
    if (app) app->ForceToTitle(error);
  });
  engine::Debug::Log("ShowDailyBonus  day:" + std::to_string(days));
  if (days == 0) co_return;
  UserData* data = UserData::instance.get().get();
  if (data == nullptr) co_return;
  engine::Prefs& prefs = world().prefs();
  // One bonus however many days have passed: the cycle moves on by one day.
  const DailyCycle cycle = DailyCycle::Advance(prefs);
  data->MakeDailyRewardData(cycle.step);
  const int kind = data->datas[static_cast<std::size_t>(cycle.day - 1)];
  const int shown = PayDailyReward(*data, prefs, world().random(), kind);
  // Saved at once: a bonus paid must not be paid again after a crash.
  prefs.Save();
  RewardPopup* popup = dailyRewardPopup ? dailyRewardPopup->GetComponent<RewardPopup>() : nullptr;
  if (popup != nullptr) {
    popup->ShowReward(shown);
  } else if (dailyRewardPopup) {
    dailyRewardPopup->SetActive(true);
  }
}

void LobbyManager::HandleShowResult(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      engine::Debug::LogError("The ad failed to be shown.");
      return;
    case ShowResult::Skipped:
      engine::Debug::Log("The ad was skipped before reaching the end.");
      return;
    case ShowResult::Finished:
      engine::Debug::Log("The ad was successfully shown.");
      if (world().prefs().GetInt("VIDEO_REWARD", 0) == 0) {
        if (popupPanel) popupPanel->SetActive(true);
        GetRandomItem();
      }
      return;
  }
}

void LobbyManager::GetRandomItem() {
  UserData* data = UserData::instance.get().get();
  RewardPanel* popup = popupPanel ? popupPanel->GetComponent<RewardPanel>() : nullptr;
  const int roll = world().random().NextRange(1, 100);
  engine::Debug::Log("num:" + std::to_string(roll));
  auto amount = [popup](const char* text) {
    if (popup != nullptr && popup->itemValue) popup->itemValue->text = text;
  };
  if (data != nullptr) {
    if (roll <= 5) {
      data->Item1(AddToTotal(data->Item1(), 1));
    } else if (roll <= 20) {
      data->Item0(AddToTotal(data->Item0(), 1));
    } else if (roll <= 25) {
      data->Diamond(AddToTotal(data->Diamond(), 1));
      amount("1");
    } else {
      data->Coin(AddToTotal(data->Coin(), 30));
      amount("30");
    }
  }
  if (popup != nullptr && popup->desc) popup->desc->text = ByLanguage("획득", "Aquisition");
}

}  // namespace brontel
