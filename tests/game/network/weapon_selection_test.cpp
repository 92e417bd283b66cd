/*
 * Checks the weapon and item display of an offline match against the stocks in the player's
 * profile. Start fills the profile, joins offline, loads the map and returns the game manager;
 * handlers are then called inside that world through In. Two numberings run side by side: profile
 * slots, labels and the weapon stock keys count from 0, while buttons, SELECT_WEAPON and Bullet
 * keep 0 for the normal shell, so profile slot k is number k + 1 there. Result costume, coin
 * effect and match sounds are checked through the same manager.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/network/player_extensions.h"
#include "support/match_scene.h"
#include "support/match_world.h"

namespace brontel::testing {
namespace {

struct WeaponSelection : MatchWorlds {
  // An offline match on a profile with these weapon and item stocks.
  GameManager* Start(const std::array<int, 6>& weapons, const std::array<int, 4>& items = {0, 0, 0, 0},
                     int sfx = 1) {
    // The world count makes the name differ between calls, since MatchSoundsObeyTheEffectsSwitch
    // calls Start twice in one test.
    engine::World& w = AddDevice("solo" + std::to_string(s.worldCount()), AddMatchContent);
    world = &w;
    s.In(w, [&] {
      UserData& profile = *UserData::instance.In(w);
      // Stocks and the sound switch have to be in the profile before the map loads, because the
      // buttons are laid out from them at the start.
      for (int k = 0; k < 6; ++k) profile.SetWeaponStock(k, weapons[static_cast<std::size_t>(k)]);
      for (int i = 0; i < 4; ++i) profile.SetItemStock(i, items[static_cast<std::size_t>(i)]);
      profile.SFX(sfx);
    });
    JoinOffline(w);
    s.In(w, [&] { C(w).LoadLevel(kTestMapIndex); });
    // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(
        s.StepUntil([&] { return GameManager::instance.In(w) && GameManager::instance.In(w)->networkView; }));
    return GameManager::instance.In(w).get();
  }
  void In(const std::function<void()>& fn) { s.In(*world, fn); }
  static bool Shown(const engine::Ref<engine::Button>& b) { return b->gameObject().activeSelf(); }
  static std::pair<engine::Sprite*, engine::Sprite*> Images(const engine::Ref<engine::Button>& b) {
    auto images = b->GetComponentsInChildren<engine::Image>(true);
    return {images[0]->sprite, images[1]->sprite};
  }
  // Listed in profile slot order, so the flag for SELECT_WEAPON value v sits at index v - 1, and
  // value 0 has none.
  static std::vector<bool> Flags(const GameManager& gm) {
    return {gm.bLandMine, gm.bGrenade, gm.bThrough, gm.bGuided, gm.bTrippleGuided, gm.bNuclear};
  }
  engine::World* world = nullptr;
};

TEST_F(WeaponSelection, NoWeaponsHidesEveryButtonEvenTheNormalOne) {
  GameManager* gm = Start({0, 0, 0, 0, 0, 0});
  for (const auto& button : gm->weaponIndicators) EXPECT_FALSE(Shown(button));
  EXPECT_EQ(Flags(*gm), std::vector<bool>(6, false));
  In([&] { EXPECT_EQ(world->prefs().GetInt("SELECT_WEAPON", -1), 0); });
}

TEST_F(WeaponSelection, ButtonsFollowTheStocksAndAPressRaisesOnlyItsFlag) {
  GameManager* gm = Start({2, 3, 0, 0, 0, 1});
  // Stocks 2, 3 and 1 in slots 0, 1 and 5 show buttons 1, 2 and 6. Button 0, the normal shell,
  // shows because at least one special weapon is held.
  const std::vector<bool> shown = {true, true, true, false, false, false, true};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(Shown(gm->weaponIndicators[k]), shown[k]) << k;
  EXPECT_EQ(gm->weaponNums[0]->text, "2");
  EXPECT_EQ(gm->weaponNums[1]->text, "3");
  EXPECT_EQ(gm->weaponNums[5]->text, "1");
  In([&] { EXPECT_EQ(world->prefs().GetInt("weapon2_num", -1), 0); });

  const std::size_t soundsBefore = gm->GetComponent<engine::AudioSource>()->history().size();
  struct Press {
    void (GameManager::*handler)();
    int value;
  };
  // The numbers in the handler names are not the stored values: Weapon0_0 stores 1, Weapon0_1
  // stores 2, Weapon2 stores 4 and Weapon4 stores 6. Value 4 belongs to a slot with no stock, and
  // a direct call still selects it. Ending on 0 shows that the flags are cleared again.
  const std::vector<Press> presses = {{&GameManager::OnClickWeapon0_1, 2},
                                      {&GameManager::OnClickWeapon0_0, 1},
                                      {&GameManager::OnClickWeapon4, 6},
                                      {&GameManager::OnClickWeapon2, 4},
                                      {&GameManager::OnClickWeapon0, 0}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.value);
    In([&] { (gm->*press.handler)(); });
    std::vector<bool> expected(6, false);
    if (press.value > 0) expected[static_cast<std::size_t>(press.value - 1)] = true;
    EXPECT_EQ(Flags(*gm), expected);
    In([&] { EXPECT_EQ(world->prefs().GetInt("SELECT_WEAPON", -1), press.value); });
    const auto v = static_cast<std::size_t>(press.value);
    EXPECT_EQ(Images(gm->weaponIndicators[v]), std::make_pair(gm->weaponSelectBack, gm->weaponEnables[v]));
    if (press.value != 1) {
      EXPECT_EQ(Images(gm->weaponIndicators[1]), std::make_pair(gm->weaponEnableBack, gm->weaponEnables[1]));
    }
  }
  // The weapon click each time.
  EXPECT_EQ(gm->GetComponent<engine::AudioSource>()->history().size() - soundsBefore, presses.size());
}

TEST_F(WeaponSelection, FiringTheLastLandMineFallsBackToTheNormalShell) {
  GameManager* gm = Start({1, 0, 0, 0, 0, 2});
  In([&] {
    gm->OnClickWeapon0_0();
    ASSERT_TRUE(gm->bLandMine);
    // The shot uses up the stock, then refreshes the display.
    EXPECT_EQ(PlayerExtensions::DecreaseAmmo2(gm->networkView.get(), 1, 1), 0);
    // Has to follow the decrease, because it works from the remaining stock: number 1 is at 0 now,
    // so its button and flag go and the selection returns to 0.
    gm->SetBulletDesc(1);
  });
  EXPECT_FALSE(Shown(gm->weaponIndicators[1]));
  EXPECT_FALSE(gm->bLandMine);
  EXPECT_EQ(Flags(*gm), std::vector<bool>(6, false));
  EXPECT_TRUE(Shown(gm->weaponIndicators[0]));  // nuclear shells are left
  EXPECT_EQ(Images(gm->weaponIndicators[0]), std::make_pair(gm->weaponSelectBack, gm->weaponEnables[0]));
  EXPECT_EQ(gm->weaponNums[0]->text, "0");
  In([&] {
    EXPECT_EQ(world->prefs().GetInt("SELECT_WEAPON", -1), 0);
    EXPECT_EQ(gm->Bullet(1), 0);
    // The last nuclear shell too: nothing special is left, so the normal button goes as well.
    PlayerExtensions::SetAmmo2(gm->networkView.get(), 0, 6);
    gm->SetBulletDesc(6);
  });
  EXPECT_FALSE(Shown(gm->weaponIndicators[6]));
  EXPECT_FALSE(Shown(gm->weaponIndicators[0]));
  EXPECT_TRUE(gm->bulletDesc->GetComponent<engine::Animator>()->IsInState("bulletRemain"));
}

TEST_F(WeaponSelection, ItemIndicatorsAndTheUseAMatchConsumes) {
  GameManager* gm = Start({0, 0, 0, 0, 0, 0}, {0, 1, 3, 0});
  const std::vector<bool> shown = {false, true, true, false};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(gm->itemIndicators[i]->gameObject().activeSelf(), shown[i]) << i;
  EXPECT_EQ(Images(gm->itemIndicators[2]), std::make_pair(gm->itemEnableBack, gm->itemEnables[2]));
  In([&] {
    // A match uses up one of each item held and stops at zero: {0, 1, 3, 0} becomes {0, 0, 2, 0},
    // and the two further calls take item 2 from 2 to 0.
    gm->initItemAndWeaponData();
    EXPECT_EQ((std::vector<int>{gm->Item(0), gm->Item(1), gm->Item(2), gm->Item(3)}),
              (std::vector<int>{0, 0, 2, 0}));
    gm->initItemAndWeaponData();
    gm->initItemAndWeaponData();
    EXPECT_EQ(gm->Item(2), 0);
    EXPECT_EQ(gm->Item(7), 0);
    EXPECT_EQ(gm->Bullet(0), 0);
    EXPECT_EQ(gm->Bullet(7), 0);
    // Outside the slots: nothing changes, and the profile below is never asked about a slot it lacks.
    gm->SetItem(2, 4);
    gm->SetWeapon(3, 2);
    const std::size_t errorsBefore = world->log().Lines(engine::LogLevel::Error).size();
    // Weapon numbers run from 1 to 6 and item slots from 0 to 3, so the two need different bad
    // values. Adding 4 turns 0, 7 and 99 into items 4, 11 and 103, while -1 is passed as it is.
    for (int index : {-1, 0, 7, 99}) {
      gm->SetWeapon(index, 5);
      gm->SetItem(index < 0 ? index : index + 4, 5);
    }
    EXPECT_EQ((std::vector<int>{gm->Bullet(1), gm->Bullet(2), gm->Bullet(3), gm->Bullet(4), gm->Bullet(5),
                                gm->Bullet(6)}),
              (std::vector<int>{0, 0, 2, 0, 0, 0}));
    EXPECT_EQ((std::vector<int>{gm->Item(0), gm->Item(1), gm->Item(2), gm->Item(3)}),
              (std::vector<int>{0, 0, 4, 0}));
    EXPECT_EQ(world->log().Lines(engine::LogLevel::Error).size(), errorsBefore);
  });
}

TEST_F(WeaponSelection, ShellPowerUpShowsItsIndicatorAndGuidesOnlyForSlotThree) {
  // Ammo slot 3 is weapon slot 2: with its stock held the guided flag stays up.
  GameManager* gm = Start({0, 5, 4, 0, 0, 0});
  for (int index : {0, 1, 2, 3}) {
    SCOPED_TRACE(index);
    In([&] { gm->SetAmmo(index); });
    EXPECT_EQ(gm->normalM_on->activeSelf(), index == 0);
    EXPECT_EQ(gm->bounceM_on->activeSelf(), index == 1);
    EXPECT_EQ(gm->powerM_on->activeSelf(), index == 2);
    EXPECT_EQ(gm->guidedM_on->activeSelf(), index == 3);
    EXPECT_EQ(gm->bGuided, index == 3);
  }
  In([&] {
    EXPECT_EQ(world->prefs().GetInt("weapon1_num", 0), 5);  // re-stored unchanged
    // An index beyond the four indicators leaves the guided one, lit by index 3, as it was.
    gm->SetAmmo(5);
  });
  EXPECT_TRUE(gm->guidedM_on->activeSelf());
}

TEST_F(WeaponSelection, ResultCostumeByLevelAndStocks) {
  GameManager* gm = Start({0, 0, 0, 2, 1, 0});
  struct Row {
    int level;
    const char* crown;  // nullptr: none
    int icon;           // -1: unchanged
  };
  // Levels 3 and 4 have no crown and take icon level - 1; levels 5, 10, 15 and 20 bring the four
  // crowns with icons 0 to 3. Above 20 the icon stays as it was, so a -1 row is compared with the
  // row before it and the order of the rows counts.
  const std::vector<Row> rows = {{3, nullptr, 2},      {4, nullptr, 3},      {5, "SmallSilver", 0},
                                 {10, "SmallGold", 1}, {15, "BigSilver", 2}, {20, "BigGold", 3},
                                 {21, "BigGold", -1},  {25, "BigGold", -1}};
  engine::TexturePtr previous;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    In([&] {
      UserData::instance.In(*world)->Level(row.level);
      gm->MakeCostume();
    });
    for (const auto& crown : {gm->smallSilverCrown, gm->smallGoldCrown, gm->bigSilverCrown, gm->bigGoldCrown})
      EXPECT_EQ(crown->activeSelf(), row.crown != nullptr && crown->name == row.crown) << crown->name;
    const engine::TexturePtr icon =
        gm->smallGradeRenderer->material()->GetTexture(engine::Material::kMainTex);
    EXPECT_EQ(icon, row.icon < 0 ? previous : gm->gradeSmallIcons[static_cast<std::size_t>(row.icon)]);
    previous = icon;
  }
  const std::vector<bool> models = {false, false, false, true, false};
  for (std::size_t m = 0; m < 5; ++m) EXPECT_EQ(gm->machines[m]->activeSelf(), models[m]) << m;
}

TEST_F(WeaponSelection, CoinEffectLeavesTheTurretAndGoesAway) {
  GameManager* gm = Start({0, 0, 0, 0, 0, 0});
  engine::GameObject* turret = nullptr;
  In([&] {
    turret = engine::GameObject::Create("Turret");
    turret->transform().SetPosition({3.0f, 1.0f, 4.0f});
    for (int i = 0; i < 3; ++i) gm->processCoinAnim(&turret->transform());
  });
  ASSERT_EQ(turret->transform().childCount(), 3u);
  engine::Transform* coin = turret->transform().GetChild(0);
  EXPECT_EQ(coin->gameObject().name, kCoin);
  EXPECT_NEAR(coin->position().y, 2.5f, 1e-4f);
  s.Step(10);
  // Checked in mid-flight and again after the coins are gone, because the effect must move the
  // coins and not the turret they hang on.
  EXPECT_EQ(turret->transform().position(), engine::Vector3(3.0f, 1.0f, 4.0f));
  s.Step(30);  // past the flight time of 0.5 s
  EXPECT_EQ(turret->transform().childCount(), 0u);
  EXPECT_EQ(turret->transform().position(), engine::Vector3(3.0f, 1.0f, 4.0f));
}

TEST_F(WeaponSelection, MatchSoundsObeyTheEffectsSwitch) {
  for (int sfx : {1, 0}) {
    SCOPED_TRACE(sfx);
    GameManager* gm = Start({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, sfx);
    engine::AudioSource& source = *gm->GetComponent<engine::AudioSource>();
    const std::size_t before = source.history().size();
    In([&] {
      gm->SetClickSound();
      gm->WinSfx();
      gm->LoseSfx();
      gm->PlayRainSfx();
    });
    EXPECT_EQ(source.history().size() - before, sfx == 1 ? 4u : 0u);
    // The rain is the last call and loops on the source's own clip, so the source is still playing
    // afterwards; with effects off nothing was started.
    EXPECT_EQ(source.isPlaying(), sfx == 1);
    if (sfx == 1) {
      EXPECT_EQ(source.clip, gm->rainSfx);
      EXPECT_TRUE(source.loop);
    }
  }
}

}  // namespace
}  // namespace brontel::testing
