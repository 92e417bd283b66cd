/*
 * Builds the shop's lists from fixed tables and carries out the purchases made from them.
 * FillTables turns the tables into text in the profile's language, processItem and processCoin
 * copy a template per row and parse its prices into it, and each entry's button leads back to a
 * handler that reads those prices. The handlers compare them with the gold and gems in UserData
 * and write new totals only when both stay at 0 or above. A shortage opens a dialog whose button
 * leads to the gold or gem page. The tables have to be filled before a list is built, because an
 * unfilled slot gives blank texts and a price of 0.
 */
#include "game/lobby/shop_controller.h"

#include <charconv>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "game/lobby/daily_bonus.h"
#include "game/lobby/language.h"
#include "game/lobby/lobby_lists.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/shop_item.h"
#include "game/network/show.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/user.h"

namespace brontel {

namespace {

// One row in both languages, with prices as text because the same strings go straight to the
// labels; processItem parses them into numbers when it makes an entry.
struct CatalogueEntry {
  const char* englishTitle;
  const char* koreanTitle;
  const char* englishDesc;
  const char* koreanDesc;
  const char* gold;
  const char* gems;
};

// The position of a row is its slot, which also picks the picture in itemThumbs and the item stock
// in UserData. Moving a row would therefore attach it to another item's stock.
constexpr CatalogueEntry kItemTable[ShopController::kItems] = {
    {"Shield", "쉴드", "Block enemy bullets 5 times.", "적 탄환을 5회 막아줌", "500", ""},
    {"Enegy Increase", "약물", "Increases tank energy by 20%", "탱크의 에너지를 20% 증가시킴", "1000", ""},
    {"Speed Up", "스피드업", "Increase the speed of the tank by a factor of two.",
     "탱크의 속력을 2배 증가시킴", "2000", ""},
    {"Combo Score", "콤보 스코어", "Increase your score twice.", "획득한 점수를 2배 증가시킴", "4800", ""},
};

// Rows are slots here too, shared with weaponThumbs, the stock and kWeaponPacks. The count named
// in each description repeats kWeaponPacks (120 for slot 3, 8 for slot 5), so both have to change
// together. Slots 0 and 1 carry a gold price and slots from 2 on a gem price, a split processItem
// makes by slot number and not by looking at the row.
constexpr CatalogueEntry kWeaponTable[ShopController::kWeapons] = {
    {"Land Mine", "지뢰", "Gives damage to enemies within land mine throw\n(Count:30)",
     "지뢰 투척내에 적에 피해를 줌\n(개수:30)", "2000", "0"},
    {"Grenade", "수류탄", "Gives damage to enemies within the grenade throw\n(Count:30)",
     "수류탄 투척내에 적에 피해를 줌\n(개수:30)", "3000", "0"},
    {"Speed Bullet", "스피드탄", "Fast Bullet with long range\n(Count:30)",
     "사거리가 긴 빠른 포탄\n(개수:30)", "0", "3"},
    {"Guided Bullet", "유도탄", "Guided bullet fired at enemies within range\n(Count:120)",
     "사거리내에 적을 향해 발사되는 유도탄\n(개수:120)", "0", "5"},
    {"Guided Bullet Tripple", "유도탄 트리플",
     "Three Guided bullets fired at enemies within range\n(Count:150)",
     "사거리내에 적을 향해 3발 발사되는 유도탄\n(개수:150)", "0", "10"},
    {"Radiation Nuclear Bomb", "방사 핵", "Destroy enemies within a circular range at once\n(Count:8)",
     "원형 사거리내에 적을 한번에 파괴함\n(개수:8)", "0", "50"},
};

// Gems paid and gold received: row 1 takes 50 gems and gives 400 gold.
struct GoldPack {
  const char* gems;
  const char* gold;
};
constexpr GoldPack kGoldPackTable[ShopController::kGoldPacks] = {
    {"20", "150"}, {"50", "400"}, {"140", "1200"}, {"280", "2600"}};

// Prices are kept as text; a text that is no number counts as 0.
std::int32_t ParsePrice(const std::string& text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up: "12a" stops before the letter and gives 0 rather than 12.
  // Empty text and numbers too large for 32 bits report an error and also give 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// An unset label is skipped, so a panel that lacks one still works; the SetColor overloads do the
// same.
void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

void SetColor(const engine::Ref<engine::Image>& image, const engine::Color& color) {
  if (image) image->color = color;
}
void SetColor(const engine::Ref<engine::Text>& label, const engine::Color& color) {
  if (label) label->color = color;
}

const engine::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Zero alpha hides an image while its object stays active and keeps its place in the layout.
const engine::Color kClear(1.0f, 1.0f, 1.0f, 0.0f);
const engine::Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// A picture list shorter than the table gives null for the remaining rows instead of reading past
// its end.
engine::Sprite* At(const std::vector<engine::Sprite*>& sprites, int index) {
  return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

// A copy of an entry template, switched on and placed in `list` (when set) keeping its own layout.
engine::GameObject* NewEntry(const engine::GameObject& entryTemplate,
                             const engine::Ref<engine::GameObject>& list) {
  engine::GameObject* entry = engine::Object::Instantiate(&entryTemplate);
  entry->SetActive(true);
  if (list) entry->transform().SetParent(&list->transform(), false);
  return entry;
}

}  // namespace

void ShopController::OnEnabled() {
  FillTables();
}

void ShopController::FillTables() {
  // Read once, so one fill never mixes languages. Entries already in a list keep their old texts
  // until that list is built again.
  const bool korean = KoreanShown();
  // The text vectors are made with kTextSlots (20) places, so these indexed writes stay in range
  // only while each table has at most 20 rows.
  for (int slot = 0; slot < kItems; ++slot) {
    const CatalogueEntry& row = kItemTable[slot];
    itemTitles[slot] = korean ? row.koreanTitle : row.englishTitle;
    itemDescs[slot] = korean ? row.koreanDesc : row.englishDesc;
    itemMoneyValues[slot] = row.gold;
  }
  for (int slot = 0; slot < kWeapons; ++slot) {
    const CatalogueEntry& row = kWeaponTable[slot];
    weaponTitles[slot] = korean ? row.koreanTitle : row.englishTitle;
    weaponDescs[slot] = korean ? row.koreanDesc : row.englishDesc;
    weaponMoneyValues[slot] = row.gold;
    weaponRubyValues[slot] = row.gems;
  }
  for (int row = 0; row < kGoldPacks; ++row) {
    coinShopRubyValues[row] = kGoldPackTable[row].gems;
    coinShopValues[row] = kGoldPackTable[row].gold;
  }
}

void ShopController::ClickSfx() {
  if (lobbyManager) lobbyManager->ClickSfx();
}

void ShopController::Empty(const engine::Ref<engine::GameObject>& list) {
  if (list) EmptyList(*list);
}

// The coin panel has its own ShopController with its own list and title, so pages there must be
// built through that instance and not through this one. Null when the panel is unset or has no
// such component.
ShopController* ShopController::CoinShop() const {
  return coinPanel ? coinPanel->GetComponent<ShopController>() : nullptr;
}

void ShopController::OnClickItemShop() {
  // Both lists are emptied before processItem runs, since it only appends; otherwise each press
  // would add the ten entries again.
  Empty(shopContent);
  Empty(waeponContent);
  if (topContent) topContent->transform().SetLocalPosition(engine::Vector3::zero());
  processItem(kItems, 0);
  processItem(kWeapons, 1);
  engine::Debug::Log("OnClickItemShop");
}

void ShopController::OnClickWeaponShop() {
  if (weaponShopBt) weaponShopBt->sprite = indicatorImg;
  SetColor(weaponShopBt, kWhite);
  SetColor(itemShopBt, kClear);
  SetColor(coinShopBt, kClear);
  SetColor(weaponBtText, kWhite);
  SetColor(itemBtText, kBlack);
  SetColor(coinBtText, kBlack);
  // A count of 0 adds no entries: this press only restyles the tabs, and the weapon list stays as
  // OnClickItemShop built it.
  processItem(0, 1);
  engine::Debug::Log("OnClickWeaponShop");
}

void ShopController::OnClickCoinShop() {
  ClickSfx();
  Empty(shopContent);
  processCoin(0, kGoldPacks);
  engine::Debug::Log("OnClickCoinShop");
}

void ShopController::OnClickRubyShop() {
  ClickSfx();
  Empty(shopContent);
  processCoin(1, 0);
  engine::Debug::Log("OnClickRubyShop");
}

// Appends up to `count` entries to the list chosen by `kind`, 1 for weapons and otherwise items.
// The count is capped at the table's size.
void ShopController::processItem(int count, int kind) {
  if (!item) return;
  const bool weapons = kind == 1;
  for (int slot = 0; slot < count && slot < (weapons ? kWeapons : kItems); ++slot) {
    engine::GameObject* object = NewEntry(*item, weapons ? waeponContent : shopContent);
    ShopItem* entry = object->GetComponent<ShopItem>();
    if (entry == nullptr) continue;
    if (entry->thumb) entry->thumb->sprite = At(weapons ? weaponThumbs : itemThumbs, slot);
    SetText(entry->title, weapons ? weaponTitles[slot] : itemTitles[slot]);
    SetText(entry->desc, weapons ? weaponDescs[slot] : itemDescs[slot]);
    SetText(entry->coinValue, weapons ? weaponMoneyValues[slot] : itemMoneyValues[slot]);
    entry->i = slot;
    if (weapons && slot >= 2) {
      // Priced in gems: the price label takes the gem icon.
      if (entry->coinImage && entry->rubyImage) entry->coinImage->sprite = entry->rubyImage->sprite;
      // A zero gold price matters beyond the label: isAvailableShopItem reads it as a sign that
      // gems were short. Slot 3, for example, gets coinNum 0 and rubyNum 5, and its label shows
      // "5" in place of the gold text written above.
      entry->coinNum = 0;
      entry->rubyNum = ParsePrice(weaponRubyValues[slot]);
      SetText(entry->coinValue, weaponRubyValues[slot]);
    } else {
      entry->coinNum = ParsePrice(weapons ? weaponMoneyValues[slot] : itemMoneyValues[slot]);
      entry->rubyNum = 0;
    }
    // The one price label now shows whichever currency applies, so the separate gem icon and text
    // are blanked.
    SetColor(entry->rubyImage, kClear);
    SetText(entry->rubyValue, "");
    if (auto* button = object->GetComponentInChildren<engine::Button>(true)) {
      engine::Ref<ShopController> self(this);
      engine::Ref<ShopItem> pressed(entry);
      // The references are tested at each press because the controller or the entry may be gone by
      // then. Prices are read from the entry at that moment and are not captured.
      button->onClick.AddListener([self, pressed, weapons] {
        if (!self || !pressed) return;
        if (weapons) {
          self->TaskOnClickWeapon(*pressed);
        } else {
          self->TaskOnClickItem(*pressed);
        }
      });
    }
  }
}

void ShopController::processCoin(int kind, int count) {
  // Only kind 0 has rows; the gem page passes 1 and leaves here before any entry is created.
  if (kind != 0 || !itemCoin) return;
  for (int row = 0; row < count && row < kGoldPacks; ++row) {
    engine::GameObject* object = NewEntry(*itemCoin, shopContent);
    CoinItem* entry = object->GetComponent<CoinItem>();
    if (entry == nullptr) continue;
    if (entry->thumb) entry->thumb->sprite = At(coinThumbs, row);
    SetColor(entry->rubyThumb, kWhite);
    SetText(entry->num, "x " + coinShopValues[row]);
    SetText(entry->rubyNum, coinShopRubyValues[row]);
    SetText(entry->money, "");
    // The numbers charged and credited come from the same texts the labels show; row 0 reads "x
    // 150" for 20 gems and stores coin 150 and ruby 20.
    entry->ruby = ParsePrice(coinShopRubyValues[row]);
    entry->coin = ParsePrice(coinShopValues[row]);
    entry->index = row;
    engine::Ref<ShopController> self(this);
    engine::Ref<CoinItem> pressed(entry);
    // Every button found in the entry gets the same purchase, so it does not matter which of them
    // is pressed.
    for (engine::Button* button : object->GetComponentsInChildren<engine::Button>(true)) {
      button->onClick.AddListener([self, pressed] {
        if (self && pressed) self->TaskOnClickCoin(*pressed);
      });
    }
  }
}

void ShopController::TaskOnClickItem(ShopItem& entry) {
  ClickSfx();
  // Items are sold for gold alone, hence the gem price of 0.
  OnClickBuyOk(entry, 0, entry.coinNum, 0);
}

void ShopController::TaskOnClickWeapon(ShopItem& entry) {
  ClickSfx();
  // Both prices are passed on, and processItem has left at least one of them at 0.
  OnClickBuyOk(entry, 1, entry.coinNum, entry.rubyNum);
}

void ShopController::OnClickBuyOk(ShopItem& entry, int kind, int goldPrice, int gemPrice) {
  ClickSfx();
  // Hides the message of an earlier purchase, so a refusal does not appear beside an old "Purchase
  // Complete".
  Show(msgPanel, false);
  UserData* data = UserData::instance.get().get();
  if (data == nullptr) return;
  const int gold = data->Coin();
  const int gems = data->Diamond();
  const bool weapon = kind == 1;
  const int slot = entry.i;
  if (weapon) {
    engine::Debug::Log("isBuyed index:" + std::to_string(slot));
    engine::Debug::Log("isBuyed:" +
                       std::to_string(world().prefs().GetInt("weapon" + std::to_string(slot) + "_num", 0)));
  }
  // Differences in 64 bits: an edited preference of a huge negative total cannot wrap into a credit.
  if (!isAvailableShopItem(static_cast<long long>(gems) - gemPrice, static_cast<long long>(gold) - goldPrice,
                           goldPrice)) {
    return;
  }
  // Reached only when both differences are 0 or more. With 1200 gold, a Shield at 500 leaves 700;
  // a Speed Up at 2000 would have given -800 and been refused above. The totals are written before
  // the stock, so they are already current when SetBullet or SetItem calls SaveDB.
  data->Coin(gold - goldPrice);
  data->Diamond(gems - gemPrice);
  if (lobbyManager) lobbyManager->processCoinData();
  if (weapon) {
    SetBullet(slot);
  } else {
    // SetItem takes the final count, so the one bought is added here; SetBullet works out its own
    // sum from the pack size.
    SetItem(slot, AddToTotal(data->ItemStock(slot), 1));
  }
  world().prefs().Save();
  ShowMessage(ByLanguage("구매 완료", "Purchase Complete"));
}

bool ShopController::isAvailableShopItem(long long gemsAfter, long long goldAfter, int goldPrice) {
  // Spending down to exactly 0 is allowed.
  if (gemsAfter >= 0 && goldAfter >= 0) return true;
  // Shop entries cost one currency each, so a gold price other than 0 means that gold was short.
  // With 3 gems and a price of 5 gems, goldPrice is 0 and the gem message is chosen.
  if (goldPrice != 0) {
    engine::Debug::Log("재화가 부족합니다.");
    ShowShortage(ByLanguage("골드가 부족합니다.", "Insufficient Gold"),
                 ByLanguage("골드 스토어로 이동", "Go to Gold Store"), &ShopController::TaskOnClickGotoGold);
  } else {
    engine::Debug::Log("isAvailableShopItem0");
    ShowShortage(ByLanguage("보석이 부족합니다.", "Insufficient Gems"),
                 ByLanguage("보석 스토어로 이동", "Go to Gems Store"), &ShopController::TaskOnClickGotoRuby2);
  }
  return false;
}

void ShopController::ShowShortage(const std::string& desc, const std::string& storeLabel,
                                  void (ShopController::*action)()) {
  SetText(buyMsgStoreBtLabel, storeLabel);
  SetText(buyMsgDesc, desc);
  if (buyMsgOk) {
    // Rebound at every showing, so an earlier shortage's page never opens with this one's.
    buyMsgOk->onClick.RemoveAllListeners();
    engine::Ref<ShopController> self(this);
    // The page to open arrives as a member function pointer, which lets one dialog serve every
    // kind of shortage. It runs on the controller that opened the dialog.
    buyMsgOk->onClick.AddListener([self, action] {
      if (self) (self.get()->*action)();
    });
  }
  Show(buyMsgPanel, true);
}

void ShopController::SetBullet(int slot) {
  UserData* data = UserData::instance.get().get();
  // The slot indexes kWeaponPacks, so one outside 0 to 5 is refused before the lookup.
  if (data == nullptr || slot < 0 || slot >= kWeapons) return;
  data->SetWeaponStock(slot, AddToTotal(data->WeaponStock(slot), kWeaponPacks[slot]));
  data->SaveDB();
}

void ShopController::SetItem(int slot, int count) {
  UserData* data = UserData::instance.get().get();
  if (data == nullptr) return;
  data->SetItemStock(slot, count);
  data->SaveDB();
}

void ShopController::TaskOnClickCoin(CoinItem& entry) {
  ClickSfx();
  UserData* data = UserData::instance.get().get();
  if (data == nullptr) return;
  const int price = entry.ruby;
  const int amount = entry.coin;
  const int gems = data->Diamond();
  // Widened before subtracting, for the same reason as in OnClickBuyOk. With 60 gems, the 50 gem
  // pack leaves 10 and adds 400 gold.
  if (static_cast<long long>(gems) - price < 0) {
    engine::Debug::Log("TaskOnClickCoin");
    // This runs on the panel that lists the packs, so the button turns that panel's own page
    // instead of opening coinPanel.
    ShowShortage(ByLanguage("보석이 부족합니다.", "There is not enough Gems."),
                 ByLanguage("보석 스토어로 이동", "Go to Gems Store"), &ShopController::TaskOnClickGotoRuby);
    return;
  }
  data->Diamond(gems - price);
  data->Coin(AddToTotal(data->Coin(), amount));
  if (lobbyManager) lobbyManager->processCoinData();
  Show(msgPanel, true);
  if (auto* client = world().Get<backend::BackendClient>(); client != nullptr && client->IsSignedIn()) {
    const std::shared_ptr<backend::User> user = client->CurrentUser();
    // Both totals are read back after the change, so the record receives the new values. Without a
    // signed-in user this step is skipped and the purchase stays local.
    user->Set("Coin", backend::Value(data->Coin()));
    user->Set("Diamond", backend::Value(data->Diamond()));
    client->Save(user, {});
  }
  world().prefs().Save();
  SetText(msgDesc, ByLanguage("구매 완료", "Purchase Complete"));
}

void ShopController::ShowMessage(const std::string& text) {
  Show(msgPanel, true);
  SetText(msgDesc, text);
}

void ShopController::ShowCoinPage(bool gems) {
  Empty(shopContent);
  SetText(title, gems ? "Gems" : "Gold");
  processCoin(gems ? 1 : 0, kGoldPacks);
}

void ShopController::TaskOnClickGotoGold() {
  ClickSfx();
  Show(buyMsgPanel, false);
  // The panel is shown before its page is built, because enabling it is what fills the text tables
  // that ShowCoinPage reads.
  Show(coinPanel, true);
  if (ShopController* coinShop = CoinShop()) coinShop->ShowCoinPage(false);
}

// Reached from a gem shortage in the item shop; it opens the coin panel on its gem page, whereas
// TaskOnClickGotoRuby changes the page of the panel it already runs on.
void ShopController::TaskOnClickGotoRuby2() {
  ClickSfx();
  Show(buyMsgPanel, false);
  Show(coinPanel, true);
  if (ShopController* coinShop = CoinShop()) coinShop->ShowCoinPage(true);
}

void ShopController::TaskOnClickGotoRuby() {
  ClickSfx();
  Show(buyMsgPanel, false);
  ShowCoinPage(true);
}

void ShopController::OnClickGotoCoinStore() {
  Show(buyMsgPanel, false);
  if (lobbyManager) lobbyManager->OnClickRubbyShop();
}

void ShopController::OnClickShopClose() {
  ClickSfx();
  if (lobbyManager) lobbyManager->MakeCostume();
  // The panel is switched off and not destroyed, so the next opening enables it again and refills
  // the texts in the language then set.
  gameObject().SetActive(false);
}

}  // namespace brontel
