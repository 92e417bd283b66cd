/*
 * Rebuilds the daily grid from nothing whenever the panel is enabled: old cells are destroyed, the
 * stored cycle picks the schedule, the profile fills its list of kinds for it, and the template is
 * cloned once per day. Nothing is paid or stored here.
 */
#include "game/lobby/daily_reward_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "game/lobby/daily_bonus.h"
#include "game/lobby/lobby_lists.h"
#include "game/lobby/lobby_manager.h"
#include "game/profile/items.h"
#include "game/profile/user_data.h"

namespace brontel {

namespace {

void Gray(engine::Graphic* graphic, const engine::MaterialPtr& material) {
  if (graphic != nullptr) graphic->material = material;
}

}  // namespace

void DailyRewardController::OnEnabled() {
  Build();
}

void DailyRewardController::Build() {
  // Cells are activated when cloned, so this pass removes them and spares an inactive template.
  if (content) EmptyList(*content, true);
  UserData* data = UserData::instance.get().get();
  if (data == nullptr || !itemPrefab) return;
  const DailyCycle cycle = DailyCycle::Read(world().prefs());
  // Must come before the loop, which reads its kinds from the list this call fills for the
  // schedule.
  data->MakeDailyRewardData(cycle.step);
  for (int i = 0; i < kCells; ++i) {
    const int kind = data->datas[static_cast<std::size_t>(i)];
    engine::GameObject* cellObject = engine::Object::Instantiate(itemPrefab.get());
    cellObject->SetActive(true);
    DailyReward* cell = cellObject->GetComponent<DailyReward>();
    if (cell == nullptr) continue;
    if (cell->value) {
      cell->value->text = kind == static_cast<int>(Items::Ruby)   ? "x1"
                          : kind == static_cast<int>(Items::Coin) ? "x30"
                                                                  : "";
    }
    // A kind without a picture keeps the template's sprite.
    if (cell->item && kind >= 0 && kind < static_cast<int>(itemImgs.size()))
      cell->item->sprite = itemImgs[static_cast<std::size_t>(kind)];
    if (cell->day) cell->day->text = std::to_string(i + 1) + " Day";
    // The index starts at 0 and the day at 1: with day 3, cells 0 to 2 turn gray and "4 Day" keeps
    // its colour.
    if (cycle.day > 0 && i < cycle.day) {
      Gray(cell->item.get(), grayMaterial);
      Gray(cell->frameImg.get(), grayMaterial);
      Gray(cell->value.get(), grayMaterial);
      Gray(cell->day.get(), grayMaterial);
    }
    if (content) {
      cellObject->transform().SetParent(&content->transform(), false);
      if (auto* button = cellObject->GetComponentInChildren<engine::Button>(true)) {
        // The kind is captured by value because the click comes long after the loop variable is
        // gone.
        button->onClick.AddListener([kind] { engine::Debug::Log("Click tag:" + std::to_string(kind)); });
      }
    }
  }
}

void DailyRewardController::OnClickClose() {
  if (lobbyManager) lobbyManager->ClickSfx();
  gameObject().SetActive(false);
}

}  // namespace brontel
