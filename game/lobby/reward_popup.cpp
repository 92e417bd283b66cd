/*
 * Shows which daily reward was paid and, once confirmed, lets the lobby process the coin data. The
 * amounts here are display text only; nothing is credited by this popup.
 */
#include "game/lobby/reward_popup.h"

#include <string>

#include "engine/core/game_object.h"
#include "game/lobby/language.h"
#include "game/lobby/lobby_manager.h"
#include "game/network/show.h"
#include "game/profile/items.h"
#include "game/profile/user_data.h"

namespace brontel {

namespace {

// Gives null without a profile or for a kind outside the picture list; the test for negatives must
// precede the cast to an unsigned index.
engine::Sprite* PictureOf(int kind) {
  const UserData* data = UserData::instance.get().get();
  if (data == nullptr || kind < 0 || kind >= static_cast<int>(data->itemImgs.size())) return nullptr;
  return data->itemImgs[static_cast<std::size_t>(kind)];
}

}  // namespace

// A ruby shows "1" and a coin "30"; any other kind uses the item picture with an empty amount.
void RewardPopup::ShowReward(int kind) {
  engine::Ref<engine::Image> shown = item;
  std::string amount;
  if (kind == static_cast<int>(Items::Ruby)) {
    shown = rubyImg;
    amount = "1";
  } else if (kind == static_cast<int>(Items::Coin)) {
    shown = coinImg;
    amount = "30";
  }
  // Only the picture of the paid kind is visible.
  for (const engine::Ref<engine::Image>& image : {item, coinImg, rubyImg})
    ShowObjectOf(image, image == shown);
  if (shown) shown->sprite = PictureOf(kind);
  if (value) value->text = amount;
  if (title) title->text = ByLanguage("데일리 리워드", "Daily Reward");
  gameObject().SetActive(true);
}

void RewardPopup::OnClickOk() {
  gameObject().SetActive(false);
  if (lobbyManager) lobbyManager->processCoinData();
}

}  // namespace brontel
