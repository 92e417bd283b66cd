#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace brontel {

class LobbyManager;
class ShopItem;
class CoinItem;

// The shop, one component on each of two panels: the item shop (four items and six weapons for gold or
// gems) and the coin panel (gold packs for gems on its gold page; its gem page lists nothing). No purchase
// takes gold or gems below 0: a shortage opens the shortage dialog and changes nothing.
class ShopController : public engine::ComponentOf<ShopController> {
 public:
  static constexpr int kTextSlots = 20;
  static constexpr int kItems = 4;
  static constexpr int kWeapons = 6;
  static constexpr int kGoldPacks = 4;
  // Weapon stock added by one purchase, by slot.
  static constexpr int kWeaponPacks[kWeapons] = {30, 30, 30, 120, 150, 8};

  engine::Ref<engine::GameObject> shopContent;
  engine::Ref<engine::GameObject> waeponContent;
  engine::Ref<engine::GameObject> item;      // template with a ShopItem
  engine::Ref<engine::GameObject> itemCoin;  // template with a CoinItem
  engine::Ref<engine::GameObject> topContent;
  engine::Ref<engine::Image> itemShopBt;
  engine::Ref<engine::Image> weaponShopBt;
  engine::Ref<engine::Image> coinShopBt;
  engine::Ref<engine::Text> itemBtText;
  engine::Ref<engine::Text> weaponBtText;
  engine::Ref<engine::Text> coinBtText;
  engine::Sprite* indicatorImg = nullptr;
  std::vector<engine::Sprite*> itemThumbs;
  std::vector<engine::Sprite*> weaponThumbs;
  std::vector<engine::Sprite*> coinThumbs;

  // The tables as text, refilled in the profile's language each time the panel is enabled.
  std::vector<std::string> itemTitles = Slots();
  std::vector<std::string> itemDescs = Slots();
  std::vector<std::string> itemMoneyValues = Slots();
  std::vector<std::string> weaponTitles = Slots();
  std::vector<std::string> weaponDescs = Slots();
  std::vector<std::string> weaponMoneyValues = Slots();
  std::vector<std::string> weaponRubyValues = Slots();
  std::vector<std::string> coinShopRubyValues = Slots();
  std::vector<std::string> coinShopValues = Slots();

  engine::Ref<engine::GameObject> msgPanel;
  engine::Ref<engine::Text> msgDesc;
  engine::Ref<engine::GameObject> buyMsgPanel;
  engine::Ref<engine::Text> buyMsgDesc;
  engine::Ref<engine::Text> buyMsgStoreBtLabel;
  engine::Ref<engine::Button> buyMsgOk;
  engine::Ref<engine::GameObject> coinPanel;  // carries the coin panel's ShopController
  engine::Ref<engine::Text> title;
  engine::Ref<LobbyManager> lobbyManager;

  void OnEnabled() override;

  void OnClickItemShop();
  void OnClickWeaponShop();
  void OnClickCoinShop();
  void OnClickRubyShop();
  void TaskOnClickItem(ShopItem& entry);
  void TaskOnClickWeapon(ShopItem& entry);
  // kind 0 an item, 1 a weapon.
  void OnClickBuyOk(ShopItem& entry, int kind, int goldPrice, int gemPrice);
  // True when both totals after the purchase are 0 or more; otherwise opens the shortage dialog.
  bool isAvailableShopItem(long long gemsAfter, long long goldAfter, int goldPrice);
  // Adds the pack of weapon `slot` to its stock; sets item `slot` to `count`. Both save the backend record.
  void SetBullet(int slot);
  void SetItem(int slot, int count);
  void TaskOnClickCoin(CoinItem& entry);
  void TaskOnClickGotoGold();
  void TaskOnClickGotoRuby2();
  void TaskOnClickGotoRuby();
  void OnClickGotoCoinStore();
  void OnClickShopClose();

  // The gold page (with `gems` false) or the empty gem page of this panel, after emptying its list.
  void ShowCoinPage(bool gems);

 private:
  static std::vector<std::string> Slots() { return std::vector<std::string>(kTextSlots); }
  void FillTables();
  void processItem(int count, int kind);
  void processCoin(int kind, int count);
  void ClickSfx();
  // Opens the shortage dialog; its store button runs `action` and nothing bound at an earlier showing.
  void ShowShortage(const std::string& desc, const std::string& storeLabel, void (ShopController::*action)());
  ShopController* CoinShop() const;
  void ShowMessage(const std::string& text);
  void Empty(const engine::Ref<engine::GameObject>& list);
};

}  // namespace brontel
