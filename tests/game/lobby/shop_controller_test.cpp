/*
 * Drives the lobby's item shop and its gold and gem panel through their buttons and checks prices,
 * stocks, shortage messages and what is saved. A test sets the profile's gold and gems, opens a
 * page, presses an entry and reads the result from the panel, the preferences or, when signed in,
 * the backend record. The two shops are linked by the store button of the shortage message, which
 * leads from the item shop to a page of the other panel. Backend records are read after Settle,
 * because the save is still under way when the press returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/shop_item.h"
#include "support/economy_world.h"

namespace brontel::testing {
namespace {

class ShopTest : public LobbyEconomyTest {
 protected:
  // The expected English texts depend on this language; the catalogue test switches to 23 for the
  // Korean ones.
  ShopTest() { profile->Language(13); }

  ShopController& itemShop() { return *shop.itemShop; }
  ShopController& coinShop() { return *shop.coinShop; }

  void OpenItemShop() {
    itemShop().gameObject().SetActive(true);
    itemShop().OnClickItemShop();
  }
  void OpenGoldPage() {
    coinShop().gameObject().SetActive(true);
    coinShop().OnClickCoinShop();
  }

  // The live entries of a list, in order (entries emptied this frame are skipped).
  template <class Entry>
  std::vector<Entry*> Entries(const engine::Ref<engine::GameObject>& list) {
    std::vector<Entry*> out;
    // A child destroyed in this frame can still be counted under the list, so childCount alone may
    // be too high right after a page is rebuilt.
    for (std::size_t i = 0; i < list->transform().childCount(); ++i) {
      engine::GameObject& child = list->transform().GetChild(i)->gameObject();
      if (!child.destroyed())
        if (auto* entry = child.GetComponent<Entry>()) out.push_back(entry);
    }
    return out;
  }
  // The list is searched anew on each call, so the entry belongs to the page as it is now. at()
  // throws for a missing slot instead of reading past the end.
  ShopItem& ItemEntry(int slot) { return *Entries<ShopItem>(itemShop().shopContent).at(slot); }
  ShopItem& WeaponEntry(int slot) { return *Entries<ShopItem>(itemShop().waeponContent).at(slot); }
  static void Press(engine::Component& entry) {
    // A failed assertion here returns from the helper alone; the calling test carries on with its
    // next statement.
    ASSERT_TRUE(entry.gameObject().GetComponentInChildren<engine::Button>(true)->Click());
  }
  void PressStoreButton(ShopController& shopController) { ASSERT_TRUE(shopController.buyMsgOk->Click()); }
};

TEST_F(ShopTest, TheCatalogueShowsThePricesAndTextsOfBothLanguages) {
  OpenItemShop();
  ASSERT_EQ(Entries<ShopItem>(itemShop().shopContent).size(), 4u);
  ASSERT_EQ(Entries<ShopItem>(itemShop().waeponContent).size(), 6u);
  const char* itemGold[] = {"500", "1000", "2000", "4800"};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(ItemEntry(slot).coinValue->text, itemGold[slot]);
    EXPECT_EQ(ItemEntry(slot).rubyValue->text, "");
  }
  const char* weaponPrice[] = {"2000", "3000", "3", "5", "10", "50"};
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(WeaponEntry(slot).coinValue->text, weaponPrice[slot]);
  // The price label looks alike for both currencies, so the numbers behind it are checked: slot 2
  // costs 3 gems and no gold.
  EXPECT_EQ(WeaponEntry(2).coinNum, 0);
  EXPECT_EQ(WeaponEntry(2).rubyNum, 3);
  EXPECT_EQ(ItemEntry(1).title->text, "Enegy Increase");
  EXPECT_EQ(WeaponEntry(4).desc->text, "Three Guided bullets fired at enemies within range\n(Count:150)");

  itemShop().gameObject().SetActive(false);
  profile->Language(23);
  OpenItemShop();
  // After the frame the entries of the first opening are gone, and a count of 4 shows that
  // reopening replaces the list instead of adding to it.
  world->Step(0.02f);
  ASSERT_EQ(Entries<ShopItem>(itemShop().shopContent).size(), 4u);
  EXPECT_EQ(ItemEntry(0).title->text, "쉴드");
  EXPECT_EQ(WeaponEntry(5).desc->text, "원형 사거리내에 적을 한번에 파괴함\n(개수:8)");
}

// One of gold and gems is 0 in a row, and that decides which shortage text is expected. pack is
// what a single purchase adds to the stock under stockKey.
struct PriceRow {
  bool weapon;
  int slot;
  int gold, gems;  // the price
  const char* stockKey;
  int pack;
};

// Exactly the price buys and leaves 0; one less is a shortage that changes nothing.
TEST_F(ShopTest, EachEntryBuysAtExactlyItsPriceAndNotOneBelow) {
  const PriceRow rows[] = {
      {false, 0, 500, 0, "Item0", 1},        {false, 1, 1000, 0, "Item1", 1},
      {false, 2, 2000, 0, "Item2", 1},       {false, 3, 4800, 0, "Item3", 1},
      {true, 0, 2000, 0, "weapon0_num", 30}, {true, 1, 3000, 0, "weapon1_num", 30},
      {true, 2, 0, 3, "weapon2_num", 30},    {true, 3, 0, 5, "weapon3_num", 120},
      {true, 4, 0, 10, "weapon4_num", 150},  {true, 5, 0, 50, "weapon5_num", 8},
  };
  OpenItemShop();
  for (const PriceRow& row : rows) {
    SCOPED_TRACE(row.stockKey);
    ShopItem& entry = row.weapon ? WeaponEntry(row.slot) : ItemEntry(row.slot);
    // For the first row this leaves 499 gold against a price of 500; for weapon slot 2 it leaves 2
    // gems against 3. The currency the entry does not use is set to 0.
    profile->Coin(row.gold > 0 ? row.gold - 1 : 0);
    profile->Diamond(row.gems > 0 ? row.gems - 1 : 0);
    Press(entry);
    EXPECT_TRUE(itemShop().buyMsgPanel->activeSelf());
    EXPECT_EQ(itemShop().buyMsgDesc->text, row.gold > 0 ? "Insufficient Gold" : "Insufficient Gems");
    EXPECT_EQ(SavedInt(row.stockKey), 0);
    // The panel is closed by hand so that finding it hidden after the second press proves that the
    // purchase did not open it again.
    itemShop().buyMsgPanel->SetActive(false);

    profile->Coin(row.gold);
    profile->Diamond(row.gems);
    Press(entry);
    EXPECT_FALSE(itemShop().buyMsgPanel->activeSelf());
    EXPECT_EQ(itemShop().msgDesc->text, "Purchase Complete");
    // The default of -1 makes sure that the 0 was really written and is not just a missing key.
    EXPECT_EQ(SavedInt("Coin", -1), 0);
    EXPECT_EQ(SavedInt("Diamond", -1), 0);
    EXPECT_EQ(SavedInt(row.stockKey), row.pack);
  }
}

TEST_F(ShopTest, AGoldShortageLeadsToTheGoldPageAndAGemShortageToTheEmptyGemPage) {
  OpenItemShop();
  profile->Coin(499);
  Press(ItemEntry(0));
  EXPECT_EQ(itemShop().buyMsgStoreBtLabel->text, "Go to Gold Store");
  EXPECT_EQ(profile->Coin(), 499);
  PressStoreButton(itemShop());
  EXPECT_FALSE(itemShop().buyMsgPanel->activeSelf());
  EXPECT_TRUE(coinShop().gameObject().activeSelf());
  EXPECT_EQ(coinShop().title->text, "Gold");
  // The same panel serves both pages: it lists four packs here and must list none once the gem
  // page replaces them below.
  EXPECT_EQ(Entries<CoinItem>(coinShop().shopContent).size(), 4u);

  profile->Diamond(2);
  Press(WeaponEntry(2));
  EXPECT_EQ(itemShop().buyMsgDesc->text, "Insufficient Gems");
  EXPECT_EQ(itemShop().buyMsgStoreBtLabel->text, "Go to Gems Store");
  PressStoreButton(itemShop());
  EXPECT_EQ(coinShop().title->text, "Gems");
  EXPECT_TRUE(Entries<CoinItem>(coinShop().shopContent).empty());
}

// The store button does what its latest showing asked, once: a gold shortage then a gem shortage open only
// the gem page.
TEST_F(ShopTest, TheStoreButtonRunsOnlyTheLatestShortagesAction) {
  OpenItemShop();
  profile->Coin(0);
  profile->Diamond(0);
  Press(ItemEntry(0));
  // The second shortage arrives while the first message is still open and must replace its pending
  // action, not add to it.
  Press(WeaponEntry(3));
  PressStoreButton(itemShop());
  EXPECT_EQ(coinShop().title->text, "Gems");
  EXPECT_TRUE(Entries<CoinItem>(coinShop().shopContent).empty());
  world->Step(0.02f);
  // Entries skips destroyed children, so the raw count is checked too, after a frame in which the
  // emptied ones are removed.
  EXPECT_EQ(coinShop().shopContent->transform().childCount(), 0u);
}

TEST_F(ShopTest, TheGuidedShellsAddTheirPackToTheHeldStock) {
  profile->Diamond(10);
  profile->Weapon3(120);
  OpenItemShop();
  Press(WeaponEntry(3));
  // The 5 gems are taken from 10, and the pack of 120 goes on top of the 120 already held.
  EXPECT_EQ(SavedInt("Diamond"), 5);
  EXPECT_EQ(SavedInt("weapon3_num"), 240);
  EXPECT_TRUE(world->log().Contains("isBuyed index:3"));
  EXPECT_TRUE(world->log().Contains("isBuyed:120"));

  profile->Coin(500);
  profile->Item0(3);
  Press(ItemEntry(0));
  EXPECT_EQ(SavedInt("Item0"), 4);
}

// Signed in, the stocks bought reach the backend record.
TEST_F(ShopTest, APurchaseWhileSignedInSavesTheStockIntoTheRecord) {
  SignUpWithFlag("buyer");
  client->CurrentUser()->Set("Weapon0", backend::Value(0));
  profile->Coin(2000);
  OpenItemShop();
  Press(WeaponEntry(0));
  // The press starts the save; the service's record can be relied on once the outstanding requests
  // are done.
  Settle();
  EXPECT_EQ(StoredFields("buyer")["Weapon0"], 30);
}

TEST_F(ShopTest, TheGoldPackExchangeSavesGoldAndGemsIntoTheRecord) {
  SignUpWithFlag("trader");
  OpenGoldPage();
  std::vector<CoinItem*> packs = Entries<CoinItem>(coinShop().shopContent);
  ASSERT_EQ(packs.size(), 4u);
  EXPECT_EQ(packs[0]->num->text, "x 150");
  EXPECT_EQ(packs[3]->rubyNum->text, "280");

  // The first pack costs 20 gems and gives 150 gold: 19 gems are refused, while 25 leave 5 and
  // raise the gold from 10 to 160.
  profile->Diamond(19);
  profile->Coin(10);
  Press(*packs[0]);
  EXPECT_TRUE(coinShop().buyMsgPanel->activeSelf());
  EXPECT_EQ(coinShop().buyMsgDesc->text, "There is not enough Gems.");
  EXPECT_EQ(profile->Diamond(), 19);

  profile->Diamond(25);
  Press(*packs[0]);
  EXPECT_EQ(coinShop().msgDesc->text, "Purchase Complete");
  EXPECT_EQ(SavedInt("Diamond"), 5);
  EXPECT_EQ(SavedInt("Coin"), 160);
  Settle();
  const nlohmann::json record = StoredFields("trader");
  EXPECT_EQ(record["Coin"], 160);
  EXPECT_EQ(record["Diamond"], 5);

  // The shortage's store button leads to this panel's gem page.
  Press(*packs[3]);
  // The last pack costs 280 gems and 5 are left, so the press before this ends in a shortage.
  PressStoreButton(coinShop());
  EXPECT_EQ(coinShop().title->text, "Gems");
}

TEST_F(ShopTest, EditedNegativeTotalsBuyNothing) {
  // The smallest int, written as a subtraction because 2147483648 does not fit an int. Taking a
  // price from it would overflow, so the purchase must be refused before any arithmetic on the
  // total.
  profile->Coin(-2147483647 - 1);
  profile->Diamond(-5);
  OpenItemShop();
  Press(ItemEntry(0));
  Press(WeaponEntry(2));
  EXPECT_EQ(profile->Coin(), -2147483647 - 1);
  EXPECT_EQ(profile->Diamond(), -5);
  EXPECT_EQ(profile->Item0(), 0);
  EXPECT_EQ(profile->Weapon2(), 0);
}

}  // namespace
}  // namespace brontel::testing
