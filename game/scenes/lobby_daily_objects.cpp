/*
 * Fills the lobby's daily grid, daily result popup and general reward popup, and wires each
 * controller to its widgets and the lobby. BuildLobbyDailyObjects runs the three builders under
 * one creation batch and hands back the three controllers, so that the caller can still add links
 * to objects built later. In BuildLobby it runs after the lobby screen, whose panels and two popup
 * labels it picks up.
 */
#include "game/scenes/lobby_daily_objects.h"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "game/lobby/daily_reward_controller.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/reward_popup.h"
#include "game/lobby/title_controller.h"
#include "game/profile/items.h"
#include "game/profile/user_data.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/ui_nodes.h"

namespace brontel {

using engine::GameObject;
using ui_nodes::BoundButton;
using ui_nodes::HiddenPanel;
using ui_nodes::Label;
using ui_nodes::Node;
using ui_nodes::Picture;

namespace {

// The child label of that name, made when missing.
engine::Text* LabelOf(GameObject& panel, const char* name) {
  // The lobby screen already puts "Desc" and "ItemValue" on the popup panel; calling Label for
  // them directly would leave two children of the same name. A child of that name without a Text
  // is passed over.
  if (engine::Transform* child = panel.transform().Find(name)) {
    if (auto* label = child->gameObject().GetComponent<engine::Text>()) return label;
  }
  return Label(name, panel);
}

DailyRewardController* BuildGrid(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = HiddenPanel(lobby.dailyRewardPanel, "DailyRewardPanel", parent);
  auto* grid = panel->AddComponent<DailyRewardController>();
  GameObject* content = Node("Content", *panel);
  // The template hangs on the panel rather than under "Content", which leaves the list to the real
  // cells. It is inactive, so it does not show up as a day of its own.
  GameObject* cellObject = Node("DailyRewardCell", *panel, false);
  auto* cell = cellObject->AddComponent<DailyReward>();
  cell->frameImg = cellObject->AddComponent<engine::Image>();
  cell->item = Picture("Item", *cellObject);
  cell->value = Label("Value", *cellObject);
  cell->day = Label("Day", *cellObject);
  cellObject->AddComponent<engine::Button>();
  grid->content = content;
  grid->itemPrefab = cellObject;
  grid->itemImgs = scene_assets::RewardSprites();
  grid->grayMaterial = scene_assets::NewMaterial("Gray", engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
  grid->clickSfx = scene_assets::Clip("click");
  grid->lobbyManager = &lobby;
  BoundButton("CloseBt", *panel, "X", grid, &DailyRewardController::OnClickClose);
  return grid;
}

RewardPopup* BuildRewardPopup(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = HiddenPanel(lobby.dailyRewardPopup, "DailyRewardPopup", parent);
  auto* popup = panel->AddComponent<RewardPopup>();
  popup->title = Label("Title", *panel);
  popup->rubyImg = Picture("RubyImg", *panel);
  popup->coinImg = Picture("CoinImg", *panel);
  popup->item = Picture("ItemImg", *panel);
  popup->value = Label("Value", *panel);
  popup->lobbyManager = &lobby;
  BoundButton("OkBt", *panel, "OK", popup, &RewardPopup::OnClickOk);
  return popup;
}

RewardPanel* BuildRewardPanel(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = HiddenPanel(lobby.popupPanel, "PopupPanel", parent);
  // The panel may come from the lobby with a source already on it, and a second one is not wanted.
  if (panel->GetComponent<engine::AudioSource>() == nullptr) panel->AddComponent<engine::AudioSource>();
  auto* popup = panel->AddComponent<RewardPanel>();
  popup->desc = LabelOf(*panel, "Desc");
  popup->desc2 = Label("Desc2", *panel);
  popup->itemValue = LabelOf(*panel, "ItemValue");
  // `diamond` and `gold` hold whole objects, while `item` holds the image component itself.
  popup->diamond = &Picture("Diamond", *panel)->gameObject();
  popup->gold = &Picture("Gold", *panel)->gameObject();
  popup->item = Picture("Item", *panel);
  popup->okButton = &BoundButton("OkBt", *panel, "OK", popup, &RewardPanel::OnClickOk)->gameObject();
  popup->closeButton = &BoundButton("CloseBt", *panel, "X", popup, &RewardPanel::OnClickClose)->gameObject();
  BoundButton("CoinShopBt", *panel, "Gold", popup, &RewardPanel::OnClickCoinShop);
  popup->clickSfx = scene_assets::Clip("click");
  popup->lobbyManager = &lobby;
  return popup;
}

}  // namespace

LobbyDailyObjects BuildLobbyDailyObjects(engine::Transform* parent, LobbyManager& lobby) {
  // Holds back waking until the function returns, when widgets, sounds and lobby are set.
  // `titleController` is not among them: BuildLobby sets it after this call.
  engine::World::CreationBatch batch(engine::World::Current());
  LobbyDailyObjects out;
  out.dailyGrid = BuildGrid(parent, lobby);
  out.rewardPopup = BuildRewardPopup(parent, lobby);
  out.rewardPanel = BuildRewardPanel(parent, lobby);
  return out;
}

}  // namespace brontel
