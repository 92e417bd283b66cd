/*
 * Checks the daily bonus, its popup and grid, and the lobby's reward panel from the stored
 * preferences through to what the player sees. A bonus test writes the stored day and schedule,
 * sets the local clock, signs a player up, moves the clock on and runs the bonus, then reads the
 * saved preferences, the popup and the log. Preferences are the state shared by these parts: the
 * grid takes its paid days from the same day counter, and the reward panel and lobby pass review
 * and video rewards to each other through flags there. Order matters in the bonus tests, since
 * sign-up fixes the date from which the next day is judged.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "game/lobby/daily_reward_controller.h"
#include "game/lobby/reward_popup.h"
#include "game/profile/items.h"
#include "support/economy_world.h"

namespace brontel::testing {
namespace {

using DailyLobbyTest = LobbyEconomyTest;

// The popup has one image object per kind, and a row names the single one that must be active; the
// other two must be off.
enum class Picture { Gem, Gold, Item };

// One start of the lobby: the stored position in the reward cycle, the position expected
// afterwards, and what was paid. A day counts from 1 within a schedule, and 0 means nothing has
// been paid yet. For example, stored day 6 of schedule 2 must become day 7 of schedule 2 and add
// 30 to "weapon1_num".
struct BonusRow {
  const char* name;
  int storedDay, storedStep;  // "DAILY_REWARD", "DAILY_REWARD_STEP" before the bonus
  int day, step;              // after it
  const char* grantKey;       // preference that grows
  int grant;
  Picture picture;
  const char* amount;
  int language;
  const char* title;
};

// Each row runs as its own test on a new fixture object, so a failure in one row does not stop the
// others.
class DailyBonusRows : public DailyLobbyTest, public ::testing::WithParamInterface<BonusRow> {};

// Record saved yesterday at 23:59, lobby started today at 00:01: one bonus, paid into the preferences file,
// and the popup shows only the paid kind's picture.
TEST_P(DailyBonusRows, ANewDayPaysTheNextDayOfTheCycleAndShowsIt) {
  const BonusRow& row = GetParam();
  // The title depends on the language: 23 expects the Korean text, while 10 and 13 both expect
  // English.
  profile->Language(row.language);
  prefs().SetInt("DAILY_REWARD", row.storedDay);
  prefs().SetInt("DAILY_REWARD_STEP", row.storedStep);
  // A starting balance of 7 shows that the grant is added and does not overwrite: a grant of 30
  // must leave 37.
  prefs().SetInt(row.grantKey, 7);
  // Sign-up and lobby start are two minutes apart but on different dates, so the bonus has to
  // compare calendar days and not wait for 24 hours to pass.
  SetLocalTime(2027, 1, 10, 23, 59);
  SignUpWithFlag("player");
  SetLocalTime(2027, 1, 11, 0, 1);
  RunDailyBonus();

  EXPECT_EQ(SavedInt("DAILY_REWARD"), row.day);
  EXPECT_EQ(SavedInt("DAILY_REWARD_STEP"), row.step);
  EXPECT_EQ(SavedInt(row.grantKey), 7 + row.grant);
  RewardPopup* popup = daily.rewardPopup;
  // A fatal check, because the texts and pictures below say nothing about this bonus if the popup
  // did not open.
  ASSERT_TRUE(popup->gameObject().activeSelf());
  EXPECT_EQ(popup->title->text, row.title);
  EXPECT_EQ(popup->value->text, row.amount);
  EXPECT_EQ(popup->rubyImg->gameObject().activeSelf(), row.picture == Picture::Gem);
  EXPECT_EQ(popup->coinImg->gameObject().activeSelf(), row.picture == Picture::Gold);
  EXPECT_EQ(popup->item->gameObject().activeSelf(), row.picture == Picture::Item);
  // Both log lines are matched to the letter, with two spaces before "day". The number after
  // "day:" is 1 here and 0 on a second start within the same day.
  EXPECT_TRUE(world->log().Contains("ShowDailyBonus  day0"));
  EXPECT_TRUE(world->log().Contains("ShowDailyBonus  day:1"));
}

// Covers the first bonus, the wrap after day 15, each kind of picture, and stored values outside
// the cycle. Day -7, day 99999 and step 2147483647 must all restart at day 1 of schedule 0 and pay
// its 30 coins. An item shows no amount, hence the blank text in the mine row. The row names
// become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyBonusRows,
    ::testing::Values(
        BonusRow{"FirstBonus", 0, 0, 1, 0, "Coin", 30, Picture::Gold, "30", 23, "데일리 리워드"},
        BonusRow{"Day15OfSchedule2", 15, 2, 1, 0, "Coin", 30, Picture::Gold, "30", 13, "Daily Reward"},
        BonusRow{"Day2IsAGem", 1, 0, 2, 0, "Diamond", 1, Picture::Gem, "1", 10, "Daily Reward"},
        BonusRow{"MineOfSchedule2", 6, 2, 7, 2, "weapon1_num", 30, Picture::Item, "", 13, "Daily Reward"},
        BonusRow{"EditedNegativeDay", -7, 0, 1, 0, "Coin", 30, Picture::Gold, "30", 13, "Daily Reward"},
        BonusRow{"EditedHugeDay", 99999, 1, 1, 0, "Coin", 30, Picture::Gold, "30", 13, "Daily Reward"},
        BonusRow{"EditedHugeStep", 3, 2147483647, 1, 0, "Coin", 30, Picture::Gold, "30", 13, "Daily Reward"}),
    [](const auto& row) { return std::string(row.param.name); });

// Starts from the same position as the mine row above, but checks which sprite is shown and not
// just that the item image is on.
TEST_F(DailyLobbyTest, TheMineDayShowsTheMinePicture) {
  prefs().SetInt("DAILY_REWARD", 6);
  prefs().SetInt("DAILY_REWARD_STEP", 2);
  SetLocalTime(2027, 1, 10, 12, 0);
  SignUpWithFlag("player");
  AdvanceDays(1);
  RunDailyBonus();
  EXPECT_EQ(daily.rewardPopup->item->sprite, profile->itemImgs.at(static_cast<int>(Items::Mine)));
  // Confirming must hide the popup without a further step.
  daily.rewardPopup->OnClickOk();
  EXPECT_FALSE(daily.rewardPopup->gameObject().activeSelf());
}

// Follows one player over several starts. Day 1 pays 30 coins, a start an hour later pays nothing,
// and a start three days later pays day 2 only: one gem, with the coins still at 30. Missed days
// are neither paid later nor skipped in the cycle.
TEST_F(DailyLobbyTest, ASecondStartTheSameDayAndThreeDaysAwayPayOnceEach) {
  SetLocalTime(2027, 1, 10, 12, 0);
  SignUpWithFlag("player");
  AdvanceDays(1);
  RunDailyBonus();
  EXPECT_EQ(SavedInt("DAILY_REWARD"), 1);
  EXPECT_EQ(SavedInt("Coin"), 30);
  daily.rewardPopup->OnClickOk();

  // The clock runs in milliseconds, so this is one hour: from 12:00 to 13:00 on the same date.
  clockMs += 3600'000;
  RunDailyBonus();
  EXPECT_FALSE(daily.rewardPopup->gameObject().activeSelf());
  EXPECT_EQ(SavedInt("DAILY_REWARD"), 1);
  EXPECT_TRUE(world->log().Contains("ShowDailyBonus  day:0"));

  AdvanceDays(3);
  RunDailyBonus();
  EXPECT_EQ(SavedInt("DAILY_REWARD"), 2);
  EXPECT_EQ(SavedInt("Diamond"), 1);
  EXPECT_EQ(SavedInt("Coin"), 30);
}

// There is no sign-up before the bonus runs, so the popup must stay closed and the day counter
// must stay at 0.
TEST_F(DailyLobbyTest, NobodySignedInGetsNoBonus) {
  RunDailyBonus();
  EXPECT_FALSE(daily.rewardPopup->gameObject().activeSelf());
  EXPECT_EQ(prefs().GetInt("DAILY_REWARD"), 0);
}

// The content of the box is random, so the test accepts any of the three outcomes and checks that
// picture and payment agree with exactly one prize.
TEST_F(DailyLobbyTest, TheRandomBoxShowsWhatItGave) {
  prefs().SetInt("DAILY_REWARD", 4);  // day 5 of schedule 0 is the box
  SetLocalTime(2027, 1, 10, 12, 0);
  SignUpWithFlag("player");
  AdvanceDays(1);
  RunDailyBonus();
  // Confirms that the box was reached; without this the checks below could pass on an ordinary
  // reward.
  ASSERT_TRUE(world->log().Contains("num:"));
  const RewardPopup& popup = *daily.rewardPopup;
  // The three flags add up as 0 or 1 each, so a sum of 1 means a single picture.
  const int shownImages = popup.rubyImg->gameObject().activeSelf() +
                          popup.coinImg->gameObject().activeSelf() + popup.item->gameObject().activeSelf();
  EXPECT_EQ(shownImages, 1);
  if (popup.item->gameObject().activeSelf()) {
    EXPECT_EQ(popup.item->sprite, profile->itemImgs.at(static_cast<int>(Items::Energy)));
  }
  // Brings every prize to the value 1: one item, one gem, or 30 coins divided by 30. A sum of 1
  // therefore means that one prize was paid, whichever it was.
  EXPECT_EQ(SavedInt("Item1") + SavedInt("Diamond") + SavedInt("Coin") / 30, 1);
}

// The grid on day 4 of schedule 0: days 1 to 4 gray, the rest plain; gems read "x1", gold "x30".
TEST_F(DailyLobbyTest, TheGridGraysThePaidDays) {
  prefs().SetInt("DAILY_REWARD", 4);
  DailyRewardController& grid = *daily.dailyGrid;
  // Showing the object fills the grid, so the stored day has to be written before this line.
  grid.gameObject().SetActive(true);
  ASSERT_EQ(grid.content->transform().childCount(), 15u);
  // Blank entries are days that pay an item; their cells carry a picture but no amount.
  const char* amounts[15] = {"x30", "x1", "x30", "", "", "", "", "x30", "x1", "", "", "x1", "x30", "", ""};
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const DailyReward* cell = grid.content->transform().GetChild(i)->gameObject().GetComponent<DailyReward>();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->day->text, std::to_string(i + 1) + " Day");
    EXPECT_EQ(cell->value->text, amounts[i]);
    // The reward table of the profile holds an index into the grid's pictures for each day.
    EXPECT_EQ(cell->item->sprite, grid.itemImgs[static_cast<std::size_t>(profile->datas[i])]);
    // The index starts at 0 and the stored day at 1, so a stored day of 4 grays the indexes 0 to
    // 3.
    const bool gray = i < 4;
    EXPECT_EQ(cell->item->material == grid.grayMaterial, gray);
    EXPECT_EQ(cell->frameImg->material == grid.grayMaterial, gray);
    EXPECT_EQ(cell->day->material == grid.grayMaterial, gray);
  }
  // Opening again replaces the cells instead of adding to them.
  grid.gameObject().SetActive(false);
  grid.gameObject().SetActive(true);
  // One step passes before the count is read, and it must then be 15 again, not 30.
  world->Step(0.02f);
  EXPECT_EQ(grid.content->transform().childCount(), 15u);
  // Clicking the first cell logs tag 1, so tags follow the day number and not the cell index.
  EXPECT_TRUE(grid.content->transform().GetChild(0)->gameObject().GetComponent<engine::Button>()->Click());
  EXPECT_TRUE(world->log().Contains("Click tag:1"));
}

TEST_F(DailyLobbyTest, TheReviewPopupOpensTheStorePageAndMarksTheRewardDue) {
  RewardPanel& popup = *daily.rewardPanel;
  // The type is set while the panel is still hidden, because the panel chooses its contents from
  // it when shown: gems and an OK button for a review.
  popup.type = RewardPanel::kReview;
  popup.gameObject().SetActive(true);
  EXPECT_TRUE(popup.diamond->activeSelf());
  EXPECT_FALSE(popup.gold->activeSelf());
  EXPECT_TRUE(popup.okButton->activeSelf());
  popup.OnClickOk();
  ASSERT_EQ(world->device().openedUrls().size(), 1u);
  EXPECT_EQ(world->device().openedUrls()[0], "https://store.test/store/apps/details?id=com.brontel.tank");
  // Confirming only marks the reward as due. The gems are paid later by the lobby, which watches
  // this flag.
  EXPECT_EQ(prefs().GetInt("REVIEW"), 1);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_EQ(popup.type, -1);
  // The lobby's next physics step pays the 10 gems, once.
  profile->Diamond(4);
  // The first step takes 4 gems to 14 and clears the flag; the second finds it cleared and must
  // add nothing.
  lobby->OnPhysicsStep();
  lobby->OnPhysicsStep();
  EXPECT_EQ(profile->Diamond(), 14);
  EXPECT_EQ(prefs().GetInt("REVIEW"), 0);

  // An unset store address only warns.
  world->Get<engine::Settings>()->Set("web.storePagePrefix", "");
  prefs().SetInt("REVIEW", 0);
  popup.type = RewardPanel::kReview;
  popup.gameObject().SetActive(true);
  popup.OnClickOk();
  EXPECT_EQ(prefs().GetInt("REVIEW"), 0);
  EXPECT_TRUE(world->log().Contains("UIMain: You didn't replace your app links!"));
}

// This kind of popup has no button to close it, so it must go away on its own and reset its type
// and reward flag when it does.
TEST_F(DailyLobbyTest, TheVideoRewardPopupClosesItselfAfterTwoSeconds) {
  RewardPanel& popup = *daily.rewardPanel;
  popup.type = RewardPanel::kVideoReward;
  popup.gameObject().SetActive(true);
  EXPECT_FALSE(popup.okButton->activeSelf());
  EXPECT_FALSE(popup.closeButton->activeSelf());
  EXPECT_TRUE(popup.bReward);
  // The limit of 200 steps of 0.02 s is 4 seconds, twice the time the popup needs, so a popup that
  // stays open fails the test and does not hang it.
  for (int i = 0; i < 200 && popup.gameObject().activeSelf(); ++i) world->Step(0.02f);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  // Closing raises the flag that holds back further video rewards; the advert test below shows its
  // effect.
  EXPECT_EQ(prefs().GetInt("VIDEO_REWARD"), 1);
  EXPECT_EQ(popup.type, -1);
  EXPECT_FALSE(popup.bReward);
}

TEST_F(DailyLobbyTest, ConfirmingTheGuestIdNoticeClearsThePendingAction) {
  RewardPanel& popup = *daily.rewardPanel;
  // The lobby and the panel each hold a copy of the action, and confirming has to reset the
  // lobby's copy to -1 as well as hide the panel.
  lobby->buttonType = RewardPanel::kGuestIdNotice;
  popup.type = RewardPanel::kGuestIdNotice;
  popup.gameObject().SetActive(true);
  popup.OnClickOk();
  EXPECT_EQ(lobby->buttonType, -1);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_TRUE(world->log().Contains("Guest Info close:10"));
}

// The rewarded-video result handler (nothing requests an advert): only a finished one pays, and only while no
// video reward is cooling down.
TEST_F(DailyLobbyTest, OnlyAFinishedVideoAdvertPaysARandomItem) {
  lobby->HandleShowResult(ShowResult::Failed);
  lobby->HandleShowResult(ShowResult::Skipped);
  EXPECT_TRUE(world->log().Contains("The ad failed to be shown."));
  EXPECT_TRUE(world->log().Contains("The ad was skipped before reaching the end."));
  EXPECT_FALSE(daily.rewardPanel->gameObject().activeSelf());
  // Counts prizes and not amounts: any single award adds 1, with 30 coins counted as one.
  const auto paid = [&] {
    return profile->Item0() + profile->Item1() + profile->Diamond() + profile->Coin() / 30;
  };
  EXPECT_EQ(paid(), 0);

  // While this flag is 1, even a finished advert pays nothing.
  prefs().SetInt("VIDEO_REWARD", 1);
  lobby->HandleShowResult(ShowResult::Finished);
  EXPECT_EQ(paid(), 0);

  // With the flag lowered by hand, the same result pays one prize and opens the panel.
  prefs().SetInt("VIDEO_REWARD", 0);
  lobby->HandleShowResult(ShowResult::Finished);
  EXPECT_EQ(paid(), 1);
  EXPECT_TRUE(daily.rewardPanel->gameObject().activeSelf());
  EXPECT_EQ(daily.rewardPanel->desc->text, "획득");
  EXPECT_TRUE(world->log().Contains("The ad was successfully shown."));
}

}  // namespace
}  // namespace brontel::testing
