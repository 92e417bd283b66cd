/*
 * Checks how experience becomes a level and how the level shows in the header, the level-up panel
 * and the lobby tank. A test writes level and score into the profile and refreshes the header,
 * which works out the experience, raises the level if it is due and opens the panel. The panel and
 * the tank choose their crown by separate calls, and the two can differ at the highest level.
 * Since both draw on the same crown objects, the last call decides what is seen.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "support/lobby_world.h"

namespace brontel::testing {
namespace {

class LobbyLevels : public LobbyWorld {
 protected:
  void SetUp() override { LoadLobby(); }

  // One header refresh from a closed level-up panel; answers whether the panel opened.
  bool Refresh() {
    // Hidden first, so that the result tells about this refresh and not an earlier one.
    lobby()->levelUpPanel->SetActive(false);
    lobby()->processUserData();
    return lobby()->levelUpPanel->activeSelf();
  }
  // The two values are set independently, so a test can pair a level with a score that does not
  // belong to it.
  void SetProfile(int level, int score) {
    Profile()->Level(level);
    Profile()->Score(score);
  }
  LobbyManager* lobby() const { return Lobby(); }
  float Bar() const { return lobby()->levelBar->fillAmount(); }
  // Index of the active crown, or -1 for none. It also fails the test if two are active, which
  // covers every caller.
  int ShownCrown() const {
    int shown = -1;
    for (std::size_t i = 0; i < lobby()->crowns.size(); ++i) {
      if (lobby()->crowns[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two crowns shown";
        shown = static_cast<int>(i);
      }
    }
    return shown;
  }
};

TEST_F(LobbyLevels, TheLevelRisesWhenTheExperienceReachesTheNextLevel) {
  struct Row {
    int level;
    int score;
    int levelAfter;
    float bar;
    bool panel;
  };
  // Experience is a tenth of the score, rounded down. A score of 4999 gives 499 of the 500 needed
  // for level 2, so the bar reads 0.998; 5000 gives 500, and level 2 starts with an empty bar. At
  // level 7, which starts at 32400, a score of 449000 gives 44900 and half a bar.
  for (const Row row :
       {Row{1, 4999, 1, 0.998f, false}, Row{1, 5000, 2, 0.0f, true}, Row{6, 324000, 7, 0.0f, true},
        Row{7, 324000, 7, 0.0f, false}, Row{7, 449000, 7, 0.5f, false}, Row{19, 345274000, 20, 0.0f, true},
        Row{21, 999999999, 21, -1.0f, false}}) {
    // Joins level and score into one number for the failure message. The long long factor is
    // needed because 21 times a billion does not fit in an int.
    SCOPED_TRACE(row.level * 1000000000LL + row.score);
    SetProfile(row.level, row.score);
    // A known value that no row expects as its own result, so a bar that was not drawn can be
    // recognised.
    lobby()->levelBar->SetFillAmount(0.25f);
    EXPECT_EQ(Refresh(), row.panel);
    EXPECT_EQ(Profile()->XPValue(), row.score / 10);
    EXPECT_EQ(Profile()->Level(), row.levelAfter);
    EXPECT_EQ(lobby()->LevelText->text, std::to_string(row.levelAfter));
    // A level above the highest draws no bar.
    EXPECT_NEAR(Bar(), row.bar < 0.0f ? 0.25f : row.bar, 1e-3f);
  }
}

// The same numbers must reach both places: the profile, which keeps them, and the texts on the
// panel.
TEST_F(LobbyLevels, TheFirstLevelUpGivesItsTableValues) {
  SetProfile(1, 5000);
  ASSERT_TRUE(Refresh());
  EXPECT_EQ(Profile()->HP(), 110);
  EXPECT_EQ(Profile()->Attack(), 10);
  EXPECT_EQ(Profile()->LevelRuby(), 1);
  EXPECT_EQ(lobby()->levelValue->text, "2");
  EXPECT_EQ(lobby()->hpValue->text, "110");
  EXPECT_EQ(lobby()->attackValue->text, "10");
}

TEST_F(LobbyLevels, ARefreshClimbsOneLevelAtMost) {
  SetProfile(1, 40000);
  // A score of 40000 is 4000 experience, enough for level 4. Three refreshes climb one level each,
  // and the fourth stays at 4 with the bar at 0.15.
  const std::array<int, 4> levels{2, 3, 4, 4};
  for (const int expected : levels) {
    Refresh();
    EXPECT_EQ(Profile()->Level(), expected);
  }
  EXPECT_NEAR(Bar(), 0.15f, 1e-4f);
}

TEST_F(LobbyLevels, TheHighestLevelOpensThePanelOnEveryRefresh) {
  // This is the score that lifts level 19 to 20. At level 20 it keeps opening the panel with a
  // full bar, but the level does not go on to 21.
  SetProfile(20, 345274000);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Refresh());
    EXPECT_EQ(Profile()->Level(), 20);
    EXPECT_EQ(Bar(), 1.0f);
  }
  EXPECT_EQ(Profile()->HP(), 180);
  EXPECT_EQ(Profile()->Attack(), 24);
  EXPECT_EQ(Profile()->LevelRuby(), 10);
  // The panel shows the fourth crown; the lobby tank, dressed after it, keeps the third.
  lobby()->ShowLevelUp(20);
  EXPECT_EQ(ShownCrown(), 3);
  EXPECT_EQ(lobby()->levelIcon->sprite, lobby()->levelIcons[4]);
  EXPECT_EQ(lobby()->gradeIcon->sprite, lobby()->gradeIcons[3]);
  lobby()->MakeCostume();
  EXPECT_EQ(ShownCrown(), 2);
}

TEST_F(LobbyLevels, LevelZeroIsRepairedWithoutAPanel) {
  // The score would be enough for a higher level, but a stored level of 0 becomes 1 and nothing
  // more: no panel opens and the bar is not drawn.
  SetProfile(0, 100000);
  lobby()->levelBar->SetFillAmount(0.25f);
  EXPECT_FALSE(Refresh());
  EXPECT_EQ(Profile()->Level(), 1);
  EXPECT_EQ(lobby()->LevelText->text, "1");
  EXPECT_EQ(Bar(), 0.25f);
}

TEST_F(LobbyLevels, TheLevelUpPanelSoundsAndClosesBackToTheMusic) {
  Profile()->SFX(1);
  Profile()->Background(1);
  auto* source = lobby()->GetComponent<engine::AudioSource>();
  SetProfile(1, 5000);
  ASSERT_TRUE(Refresh());
  // A fatal check, because reading the last entry of an empty history is undefined.
  ASSERT_FALSE(source->history().empty());
  EXPECT_EQ(source->history().back().clip, lobby()->levelUpSfx->name);
  lobby()->OnClickLevelUpClose();
  EXPECT_FALSE(lobby()->levelUpPanel->activeSelf());
  // Closing also stops the level-up sound on the lobby's own audio source.
  EXPECT_FALSE(source->isPlaying());
}

// The panel's icons by level: crown (-1 none), level icon and grade icon.
TEST_F(LobbyLevels, ThePanelIconsFollowTheLevel) {
  struct Row {
    int level;
    int crown;
    int levelIcon;
    int gradeIcon;
  };
  // Levels run in bands of four. The grade icon is the place within the band, (level - 1) % 4, so
  // level 8 gives 7 % 4 = 3. Crown and level icon change with the band: 5 to 8 wear crown 0 and 9
  // to 12 crown 1. Levels 17 to 19 keep the icons of the band before, and the level icon is one
  // above the crown index throughout.
  for (const Row row : {Row{1, -1, 0, 0}, Row{4, -1, 0, 3}, Row{5, 0, 1, 0}, Row{8, 0, 1, 3}, Row{9, 1, 2, 0},
                        Row{12, 1, 2, 3}, Row{13, 2, 3, 0}, Row{16, 2, 3, 3}, Row{17, 2, 3, 0},
                        Row{19, 2, 3, 2}, Row{21, 3, 4, 3}}) {
    SCOPED_TRACE(row.level);
    Profile()->Level(row.level);
    lobby()->ShowLevelUp(row.level);
    EXPECT_EQ(ShownCrown(), row.crown);
    EXPECT_EQ(lobby()->levelIcon->sprite, lobby()->levelIcons[static_cast<std::size_t>(row.levelIcon)]);
    EXPECT_EQ(lobby()->gradeIcon->sprite, lobby()->gradeIcons[static_cast<std::size_t>(row.gradeIcon)]);
  }
}

// The lobby tank: weapon models by stock, the small grade badge and the crown by level.
TEST_F(LobbyLevels, TheLobbyTankWearsItsStocksAndLevel) {
  struct Row {
    std::array<int, 6> weapons;
    std::array<bool, 5> machines;
  };
  // Six stocks drive five models. Slots 0 to 2 have one each, slots 3 and 4 both show model 3, and
  // slot 5 shows model 4. A stock of 1 is enough, and the last row checks that models go off again
  // at 0.
  for (const Row& row : {Row{{0, 0, 0, 0, 3, 0}, {false, false, false, true, false}},
                         Row{{0, 0, 0, 2, 0, 0}, {false, false, false, true, false}},
                         Row{{1, 1, 1, 0, 0, 1}, {true, true, true, false, true}},
                         Row{{0, 0, 0, 0, 0, 0}, {false, false, false, false, false}}}) {
    for (int slot = 0; slot < 6; ++slot)
      Profile()->SetWeaponStock(slot, row.weapons[static_cast<std::size_t>(slot)]);
    lobby()->MakeCostume();
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(lobby()->machines[i]->activeSelf(), row.machines[i]) << i;
  }
  struct LevelRow {
    int level;
    int crown;
    int badge;  // -1: unchanged
  };
  // On the tank level 20 still wears crown 2, and crown 3 appears only at 21. Levels 0 and 21 lie
  // outside the badge range and leave the badge as it was.
  for (const LevelRow row : {LevelRow{1, -1, 0}, LevelRow{4, -1, 3}, LevelRow{5, 0, 0}, LevelRow{8, 0, 3},
                             LevelRow{9, 1, 0}, LevelRow{12, 1, 3}, LevelRow{13, 2, 0}, LevelRow{20, 2, 3},
                             LevelRow{21, 3, -1}, LevelRow{0, -1, -1}}) {
    SCOPED_TRACE(row.level);
    // Cleared for each row, so an unchanged badge reads as null and not as the picture left by the
    // row before.
    lobby()->smallGradeRenderer->material()->mainTexture = nullptr;
    Profile()->Level(row.level);
    lobby()->MakeCostume();
    EXPECT_EQ(ShownCrown(), row.crown);
    const engine::TexturePtr expected =
        row.badge < 0 ? nullptr : lobby()->gradeSmallIcons[static_cast<std::size_t>(row.badge)];
    EXPECT_EQ(lobby()->smallGradeRenderer->material()->mainTexture, expected);
  }
}

}  // namespace
}  // namespace brontel::testing
