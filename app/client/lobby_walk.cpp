// The client's walk through the lobby's own panels before the first match: the daily bonus, the daily grid
// and the shop, each through the scene's buttons.
#include <limits>
#include <string>

#include "client/client_job.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/reward_popup.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_item.h"
#include "game/profile/items.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"

namespace brontel::app {

namespace {

// Frames the walk waits for a panel or an answer (the backend answers on the wall clock).
constexpr int kPanelFrames = 60 * 10;
// Gold a gem is worth at the smallest gold pack (20 gems for 150 gold), to compare gem and gold prices.
constexpr double kGoldPerGem = 150.0 / 20.0;

// Looked up afresh on each call and null when no lobby is found, so callers test the result before
// using it.
LobbyManager* Lobby() {
  return engine::Object::FindObjectOfType<LobbyManager>();
}

// A null object, an object without a button and a click that is not taken all come back as false.
bool Press(engine::GameObject* object) {
  auto* button = object != nullptr ? object->GetComponent<engine::Button>() : nullptr;
  return button != nullptr && button->Click();
}

// False when the panel is missing, the path leads nowhere or the child has no button. The closing
// presses below ignore the result, so a button that is not found leaves its panel as it was and
// the walk goes on.
bool PressPath(const engine::Ref<engine::GameObject>& panel, const char* path) {
  if (!panel) return false;
  engine::Transform* found = panel->transform().Find(path);
  return found != nullptr && Press(&found->gameObject());
}

// Tests activeInHierarchy, so a panel under an inactive parent does not count as shown.
bool Shown(const engine::Ref<engine::GameObject>& panel) {
  return panel && panel->activeInHierarchy();
}

// Counts entries rather than occurrences: a line that holds the text twice adds one.
std::size_t LogCount(engine::World& world, const std::string& text) {
  std::size_t count = 0;
  for (const engine::LogEntry& entry : world.log().entries())
    count += entry.text.find(text) != std::string::npos;
  return count;
}

// The kind a popup's visible picture shows, by the profile's picture of each kind.
int ShownKind(const RewardPopup& popup) {
  // Without a profile there are no pictures to compare with, and the kind is -1, as it is when no
  // picture matches.
  const UserData* data = UserData::instance.get().get();
  if (data == nullptr) return -1;
  // The first active image with a known sprite decides, in this order; an active image whose
  // sprite is not in itemImgs is passed over for the next.
  for (const engine::Ref<engine::Image>& image : {popup.rubyImg, popup.coinImg, popup.item}) {
    if (!image || !image->gameObject().activeSelf()) continue;
    for (std::size_t kind = 0; kind < data->itemImgs.size(); ++kind)
      if (data->itemImgs[kind] == image->sprite) return static_cast<int>(kind);
  }
  return -1;
}

}  // namespace

// Tests before each frame and once more after the last: with frames = 2 that is up to three tests
// and two frames. It also gives up as soon as Frame() returns false, so a true result means the
// condition was met, while false does not tell which limit was reached.
bool ClientJob::StepUntilWithin(int frames, const std::function<bool()>& done) {
  for (int i = 0;; ++i) {
    {
      // The condition runs inside the world's scope, which ends before Frame() is called.
      engine::World::Scope scope(world_);
      if (done()) return true;
    }
    if (i >= frames || !Frame()) return false;
  }
}

void ClientJob::WalkLobby() {
  framesLeft_ = kSignInFrames;
  // Lives until the function returns, so it covers the waits of all three steps.
  const WallClockWait wallClock(signingIn_);
  {
    engine::World::Scope scope(world_);
    // With no lobby the walk ends here and lobbyVisit_.walked is not set.
    if (Lobby() == nullptr) return;
  }
  lobbyVisit_.walked = true;
  // Each step logs its own failed wait and returns, so one panel that does not open does not stop
  // the next step.
  CloseDailyBonus();
  OpenDailyGrid();
  BuyCheapestWeaponPack();
}

// The wait looks through all the log's entries, so a line written before the call ends it without
// stepping a frame.
void ClientJob::CloseDailyBonus() {
  // The lobby's daily check ends with this line once the flag's save (if any) is answered.
  if (!StepUntilWithin(kPanelFrames, [&] { return LogCount(world_, "ShowDailyBonus  day:") > 0; })) {
    world_.log().Warning("autopilot: the lobby's daily check did not end");
    return;
  }
  Frame();
  engine::World::Scope scope(world_);
  LobbyManager* lobby = Lobby();
  // A popup that is not showing is no error: the visit then keeps its bonus fields as they were.
  if (lobby == nullptr || !Shown(lobby->dailyRewardPopup)) return;
  RewardPopup* popup = lobby->dailyRewardPopup->GetComponent<RewardPopup>();
  lobbyVisit_.bonusPaid = true;
  // Read before OkBt is pressed, because ShownKind looks only at images that are still active.
  lobbyVisit_.bonusKind = ItemsName(popup != nullptr ? ShownKind(*popup) : -1);
  world_.log().Info("autopilot: closes the daily bonus (" + lobbyVisit_.bonusKind + ")");
  PressPath(lobby->dailyRewardPopup, "OkBt");
}

void ClientJob::OpenDailyGrid() {
  {
    // This scope closes before the wait, which steps frames and opens scopes of its own.
    engine::World::Scope scope(world_);
    LobbyManager* lobby = Lobby();
    if (lobby == nullptr || !lobby->dailyBtObj) return;
    world_.log().Info("autopilot: opens the daily grid");
    Press(lobby->dailyBtObj.get());
  }
  if (!StepUntilWithin(kPanelFrames, [] { return Lobby() != nullptr && Shown(Lobby()->dailyRewardPanel); })) {
    world_.log().Warning("autopilot: the daily grid did not open");
    return;
  }
  Frame();
  engine::World::Scope scope(world_);
  // The lobby is looked up again, since frames have run since the pointer above was taken.
  if (LobbyManager* lobby = Lobby()) PressPath(lobby->dailyRewardPanel, "CloseBt");
}

void ClientJob::BuyCheapestWeaponPack() {
  {
    engine::World::Scope scope(world_);
    LobbyManager* lobby = Lobby();
    if (lobby == nullptr || !lobby->shopBtObj) return;
    world_.log().Info("autopilot: opens the shop");
    Press(lobby->shopBtObj.get());
  }
  // Gives the shop only once its panel is visible and the weapon list has at least one entry,
  // otherwise null. It serves both as the wait's condition and as the lookup after it.
  const auto weapons = [] {
    LobbyManager* lobby = Lobby();
    ShopController* shop =
        lobby != nullptr && lobby->storePanel ? lobby->storePanel->GetComponent<ShopController>() : nullptr;
    return shop != nullptr && Shown(lobby->storePanel) && shop->waeponContent &&
                   shop->waeponContent->transform().childCount() > 0
               ? shop
               : nullptr;
  };
  if (!StepUntilWithin(kPanelFrames, [&] { return weapons() != nullptr; })) {
    world_.log().Warning("autopilot: the shop did not open");
    return;
  }
  Frame();
  engine::World::Scope scope(world_);
  // Fetched again because another frame has run since the wait succeeded; the null check below
  // covers a shop that closed meanwhile.
  ShopController* shop = weapons();
  const UserData* data = UserData::instance.get().get();
  if (shop == nullptr || data == nullptr) return;
  ShopItem* cheapest = nullptr;
  double cheapestPrice = std::numeric_limits<double>::max();
  engine::Transform& list = shop->waeponContent->transform();
  for (std::size_t i = 0; i < list.childCount(); ++i) {
    engine::GameObject& entryObject = list.GetChild(i)->gameObject();
    ShopItem* entry = entryObject.GetComponent<ShopItem>();
    if (entry == nullptr || entryObject.destroyed()) continue;
    // Gold and gems must each cover their own part of the price; a surplus of one does not make up
    // for the other.
    if (entry->coinNum > data->Coin() || entry->rubyNum > data->Diamond()) continue;
    // An entry at 100 gold and 4 gems compares as 100 + 4 * 7.5 = 130, so it beats one at 140
    // gold.
    const double price = entry->coinNum + entry->rubyNum * kGoldPerGem;
    // Strictly less, so of two equal prices the earlier entry in the list is kept.
    if (price < cheapestPrice) {
      cheapestPrice = price;
      cheapest = entry;
    }
  }
  if (cheapest != nullptr) {
    const std::string title = cheapest->title ? cheapest->title->text : std::to_string(cheapest->i);
    world_.log().Info("autopilot: buys " + title);
    auto* button = cheapest->gameObject().GetComponentInChildren<engine::Button>(true);
    // Recorded only if the click is taken and the message panel is already up when it returns; no
    // frame is stepped between the two.
    if (button != nullptr && button->Click() && Shown(shop->msgPanel)) lobbyVisit_.purchase = title;
    PressPath(shop->msgPanel, "OkBt");
  } else {
    world_.log().Info("autopilot: nothing in the shop is affordable");
  }
  // Reached whether or not something was bought, so the shop is closed either way.
  if (LobbyManager* lobby = Lobby()) PressPath(lobby->storePanel, "StoreCloseBt");
}

}  // namespace brontel::app
