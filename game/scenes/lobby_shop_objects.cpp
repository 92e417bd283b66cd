/*
 * Builds the item shop and the gold shop as two panels, each driven by its own ShopController.
 * Both go through the same steps: take or make the lobby's panel, attach the controller, create
 * the content nodes and an inactive entry template, load the thumbnails, then add the two dialogs.
 * The item shop adds tabs on top of this. Once both panels exist, the item shop is linked to the
 * gold panel and the lobby's unset animation fields are filled from them.
 */
#include "game/scenes/lobby_shop_objects.h"

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/ui/menu_animation.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_item.h"
#include "game/network/show.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/ui_nodes.h"

namespace brontel {

using engine::GameObject;
using ui_nodes::BoundButton;
using ui_nodes::HiddenPanel;
using ui_nodes::Label;
using ui_nodes::LabelledButton;
using ui_nodes::Node;
using ui_nodes::Picture;

namespace {

// Loads numbered sprites, counting from 0 in the order the array is indexed: prefix "shop/item"
// with a count of 3 gives "shop/item0", "shop/item1" and "shop/item2". A count of 0 gives an empty
// vector.
std::vector<engine::Sprite*> Sprites(const std::string& prefix, int count) {
  std::vector<engine::Sprite*> sprites;
  for (int i = 0; i < count; ++i) sprites.push_back(scene_assets::SpriteAt(prefix + std::to_string(i)));
  return sprites;
}

// The result box and the shortage dialog of a panel.
void BuildDialogs(GameObject& panel, ShopController* shop) {
  // The box starts inactive, and its OK button only hides it again. The button's callback holds a
  // Ref to the box, not the local pointer.
  GameObject* msg = Node("MsgPanel", panel, false);
  shop->msgPanel = msg;
  shop->msgDesc = Label("Desc", *msg);
  LabelledButton("OkBt", *msg, "OK", [box = engine::Ref<GameObject>(msg)] { Show(box, false); });

  GameObject* buy = Node("BuyMsgPanel", panel, false);
  shop->buyMsgPanel = buy;
  shop->buyMsgDesc = Label("Desc", *buy);
  // Made without a press handler; the controller keeps both the button and its text, so the action
  // and caption can be set through those fields.
  engine::Button* store = LabelledButton("StoreBt", *buy, "", nullptr);
  shop->buyMsgOk = store;
  shop->buyMsgStoreBtLabel = store->GetComponentInChildren<engine::Text>(true);
  BoundButton("GotoCoinStoreBt", *buy, "Gems", shop, &ShopController::OnClickGotoCoinStore);
  LabelledButton("CloseBt", *buy, "X", [box = engine::Ref<GameObject>(buy)] { Show(box, false); });
}

// The background image and the button sit on the entry's root object, while the pictures and
// labels are children. Gold and gem widgets are both present, each with its own picture and value
// label. The button gets no handler here.
GameObject* ItemTemplate(GameObject& panel) {
  GameObject* entryObject = Node("ShopItemTemplate", panel, false);
  auto* entry = entryObject->AddComponent<ShopItem>();
  entry->back = entryObject->AddComponent<engine::Image>();
  entry->thumb = Picture("Thumb", *entryObject);
  entry->coinImage = Picture("CoinImage", *entryObject);
  entry->coinImage->sprite = scene_assets::SpriteAt("shop/gold");
  entry->rubyImage = Picture("RubyImage", *entryObject);
  entry->rubyImage->sprite = scene_assets::SpriteAt("shop/gem");
  entry->title = Label("Title", *entryObject);
  entry->desc = Label("Desc", *entryObject);
  entry->coinValue = Label("CoinValue", *entryObject);
  entry->rubyValue = Label("RubyValue", *entryObject);
  entryObject->AddComponent<engine::Button>();
  return entryObject;
}

// Carries two components on one object, CoinItem with the widget references and CoinItemPrefab
// beside it. Only the gem picture gets its sprite here; the main thumbnail is left without one,
// and "BuyBt" has no handler yet.
GameObject* CoinTemplate(GameObject& panel) {
  GameObject* entryObject = Node("CoinItemTemplate", panel, false);
  auto* entry = entryObject->AddComponent<CoinItem>();
  entryObject->AddComponent<CoinItemPrefab>();
  entry->thumb = Picture("Thumb", *entryObject);
  entry->rubyThumb = Picture("RubyThumb", *entryObject);
  entry->rubyThumb->sprite = scene_assets::SpriteAt("shop/gem");
  entry->num = Label("Num", *entryObject);
  entry->money = Label("Money", *entryObject);
  entry->rubyNum = Label("RubyNum", *entryObject);
  LabelledButton("BuyBt", *entryObject, "Buy", nullptr);
  return entryObject;
}

// Gives back two parts of one button: its background image as the result and its text through
// `label`. `label` is written unconditionally, so it must not be null.
engine::Image* Tab(const std::string& name, GameObject& parent, const std::string& text,
                   std::function<void()> onClick, engine::Text** label) {
  engine::Button* button = LabelledButton(name, parent, text, std::move(onClick));
  *label = button->GetComponentInChildren<engine::Text>(true);
  return button->GetComponent<engine::Image>();
}

// The lobby's panel of that field (made when missing) with a menu animation. The shop root is hidden at the
// lobby's first frame, so a panel is moved from under it to `parent`, where showing it shows it.
GameObject* ShopPanel(engine::Ref<GameObject>& field, const char* name, engine::Transform* parent,
                      LobbyManager& lobby) {
  GameObject* panel = HiddenPanel(field, name, parent);
  // Only a panel directly under the shop root is moved; one placed deeper or elsewhere keeps its
  // parent. With no shop root set, the check stops before reading its transform.
  if (lobby.shopPanel && panel->transform().parent() == &lobby.shopPanel->transform())
    panel->transform().SetParent(parent, false);
  // Guarantees that the panel has an animation, which the lookups at the end of the build rely on.
  if (panel->GetComponent<engine::MenuAnimation>() == nullptr) panel->AddComponent<engine::MenuAnimation>();
  return panel;
}

ShopController* BuildItemShop(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = ShopPanel(lobby.storePanel, "StorePanel", parent, lobby);
  auto* shop = panel->AddComponent<ShopController>();
  shop->lobbyManager = &lobby;
  GameObject* top = Node("TopContent", *panel);
  shop->topContent = top;
  shop->shopContent = Node("ItemContent", *top);
  shop->waeponContent = Node("WeaponContent", *top);
  shop->item = ItemTemplate(*panel);
  shop->itemThumbs = Sprites("shop/item", ShopController::kItems);
  shop->weaponThumbs = Sprites("shop/weapon", ShopController::kWeapons);
  shop->indicatorImg = scene_assets::SpriteAt("shop/tab-selected");
  // The tab callbacks copy this Ref and test it before each call, so a click does nothing once the
  // controller is gone.
  const engine::Ref<ShopController> self(shop);
  // One local serves all three tabs. Each Tab call overwrites it, so it has to be copied into its
  // own field before the next call.
  engine::Text* label = nullptr;
  shop->itemShopBt = Tab(
      "ItemTab", *panel, "Item",
      [self] {
        if (self) self->OnClickItemShop();
      },
      &label);
  shop->itemBtText = label;
  shop->weaponShopBt = Tab(
      "WeaponTab", *panel, "Weapon",
      [self] {
        if (self) self->OnClickWeaponShop();
      },
      &label);
  shop->weaponBtText = label;
  shop->coinShopBt = Tab(
      "CoinTab", *panel, "Gold",
      [self] {
        if (self) self->TaskOnClickGotoGold();
      },
      &label);
  shop->coinBtText = label;
  BuildDialogs(*panel, shop);
  return shop;
}

ShopController* BuildCoinShop(engine::Transform* parent, LobbyManager& lobby) {
  GameObject* panel = ShopPanel(lobby.coinPanel, "CoinPanel", parent, lobby);
  panel->AddComponent<CoinController>();
  auto* shop = panel->AddComponent<ShopController>();
  shop->lobbyManager = &lobby;
  // A title already set on the lobby is reused; otherwise one is made and stored there. The next
  // line therefore has a label in both cases, shared by the lobby and the shop.
  if (!lobby.coinTitle) lobby.coinTitle = Label("CoinTitle", *panel, "Gold");
  shop->title = lobby.coinTitle;
  shop->shopContent = Node("Content", *panel);
  shop->itemCoin = CoinTemplate(*panel);
  shop->coinThumbs = Sprites("shop/gold-pack", ShopController::kGoldPacks);
  BuildDialogs(*panel, shop);
  return shop;
}

}  // namespace

LobbyShopObjects BuildLobbyShopObjects(engine::Transform* parent, LobbyManager& lobby) {
  engine::World::CreationBatch batch(engine::World::Current());
  LobbyShopObjects out;
  out.coinShop = BuildCoinShop(parent, lobby);
  out.itemShop = BuildItemShop(parent, lobby);
  // Needs both panels, so it cannot move into BuildItemShop, which knows nothing of the gold shop.
  out.itemShop->coinPanel = &out.coinShop->gameObject();
  // Animations already set on the lobby win. ShopPanel has put one on each panel, so these lookups
  // find a component.
  if (!lobby.storeAnimManager) lobby.storeAnimManager = out.itemShop->GetComponent<engine::MenuAnimation>();
  if (!lobby.coinAnimManager) lobby.coinAnimManager = out.coinShop->GetComponent<engine::MenuAnimation>();
  return out;
}

}  // namespace brontel
