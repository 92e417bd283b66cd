/*
 * Loads the lobby scene and checks it as a whole: the references held by LobbyManager, the
 * animated buttons, the small components, and what is left after repeated loads. The reference
 * check gathers the names of unset fields through member pointers, so that one failure lists them
 * all. The button check walks each animator's states to find the event that ends a click. The last
 * test reloads the scene and compares object addresses, to tell a kept object from a replaced one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/lobby/ad_manager.h"
#include "game/lobby/asset_manager.h"
#include "game/lobby/audio_controller.h"
#include "game/lobby/audio_effector.h"
#include "game/lobby/buton_anim_controller.h"
#include "game/lobby/daily_reward_controller.h"
#include "game/lobby/match_panel.h"
#include "game/lobby/my_gizmos.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/shop_controller.h"
#include "game/lobby/touch_panel.h"
#include "game/lobby/wifi.h"
#include "game/network/start_controller.h"
#include "support/lobby_world.h"

namespace brontel::testing {
namespace {

using LobbySceneTest = LobbyWorld;

// Reads each listed field of the lobby through its member pointer and returns the labels of those
// that are unset, in list order. The fields of one call share the component type T, so the test
// makes one call for each type and joins the results.
template <class T>
std::vector<std::string> Unset(
    const LobbyManager& lobby,
    std::initializer_list<std::pair<const char*, engine::Ref<T> LobbyManager::*>> fields) {
  std::vector<std::string> missing;
  for (const auto& [label, field] : fields)
    if (!(lobby.*field)) missing.push_back(label);
  return missing;
}

// Builds the label from the member's own spelling, so the two cannot drift apart:
// LOBBY_FIELD(score) becomes the pair of "score" and &LobbyManager::score. The pair's types are
// deduced, which turns the string literal into the const char* that Unset expects.
#define LOBBY_FIELD(f)   \
  std::pair {            \
#f, &LobbyManager::f \
  }

// Every scene reference the lobby's operations read is set in the scene as built.
TEST_F(LobbySceneTest, TheLobbyControllerHasEveryReferenceItReads) {
  LoadLobby();
  LobbyManager* lobby = Lobby();
  ASSERT_NE(lobby, nullptr);
  // Names are collected first and judged once at the end, so a scene that lacks several references
  // reports all of them in a single run.
  std::vector<std::string> missing = Unset<engine::Text>(
      *lobby,
      {LOBBY_FIELD(name), LOBBY_FIELD(score), LOBBY_FIELD(LevelText), LOBBY_FIELD(CoinText),
       LOBBY_FIELD(DiamondText), LOBBY_FIELD(msgDesc), LOBBY_FIELD(rewardTimeText), LOBBY_FIELD(debugText),
       LOBBY_FIELD(hpValue), LOBBY_FIELD(attackValue), LOBBY_FIELD(levelValue), LOBBY_FIELD(coinTitle)});
  for (const std::string& m : Unset<engine::GameObject>(*lobby, {LOBBY_FIELD(msgPanel),
                                                                 LOBBY_FIELD(popupPanel),
                                                                 LOBBY_FIELD(settingsPanel),
                                                                 LOBBY_FIELD(storePanel),
                                                                 LOBBY_FIELD(coinPanel),
                                                                 LOBBY_FIELD(shopPanel),
                                                                 LOBBY_FIELD(loginPanel),
                                                                 LOBBY_FIELD(signupPanel),
                                                                 LOBBY_FIELD(termsPanel),
                                                                 LOBBY_FIELD(dailyRewardPanel),
                                                                 LOBBY_FIELD(dailyRewardPopup),
                                                                 LOBBY_FIELD(levelUpPanel),
                                                                 LOBBY_FIELD(rankingPanel),
                                                                 LOBBY_FIELD(loadPanel),
                                                                 LOBBY_FIELD(matchPanel),
                                                                 LOBBY_FIELD(blackPanel),
                                                                 LOBBY_FIELD(shareBtObj),
                                                                 LOBBY_FIELD(reviewBtObj),
                                                                 LOBBY_FIELD(videoRewardBtObj),
                                                                 LOBBY_FIELD(settingsBtObj),
                                                                 LOBBY_FIELD(shopBtObj),
                                                                 LOBBY_FIELD(rubyAddBtObj),
                                                                 LOBBY_FIELD(coinAddObj),
                                                                 LOBBY_FIELD(dailyBtObj),
                                                                 LOBBY_FIELD(rewardTimeSliderBarObj),
                                                                 LOBBY_FIELD(rewardTextObj),
                                                                 LOBBY_FIELD(levelCrown),
                                                                 LOBBY_FIELD(coinPrefab),
                                                                 LOBBY_FIELD(coin)}))
    missing.push_back(m);
  for (const std::string& m : Unset<engine::Button>(
           *lobby, {LOBBY_FIELD(msgOK), LOBBY_FIELD(msgCancel), LOBBY_FIELD(videoRewardBt)}))
    missing.push_back(m);
  for (const std::string& m : Unset<engine::Image>(*lobby, {LOBBY_FIELD(rewardTimeBar), LOBBY_FIELD(levelBar),
                                                            LOBBY_FIELD(levelIcon), LOBBY_FIELD(gradeIcon)}))
    missing.push_back(m);
  for (const std::string& m : Unset<engine::MenuAnimation>(
           *lobby, {LOBBY_FIELD(storeAnimManager), LOBBY_FIELD(coinAnimManager),
                    LOBBY_FIELD(rankingAnimManager), LOBBY_FIELD(settingAnimManager)}))
    missing.push_back(m);
  // These fields have types outside the four groups above, so they are tested one by one. Their
  // labels are typed by hand and have to follow any renaming of the field.
  if (!lobby->camera) missing.push_back("camera");
  if (!lobby->mainObj) missing.push_back("mainObj");
  if (!lobby->smallGradeRenderer) missing.push_back("smallGradeRenderer");
  if (!lobby->coinTarget) missing.push_back("coinTarget");
  if (!lobby->clickSfx) missing.push_back("clickSfx");
  if (!lobby->levelUpSfx) missing.push_back("levelUpSfx");
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);

  // An empty list counts as all set, because the loop finds nothing to reject. That is why each
  // list below has its size checked as well.
  auto allSet = [](const auto& list) {
    for (const auto& entry : list)
      if (!entry) return false;
    return true;
  };
  EXPECT_EQ(lobby->tanks.size(), 2u);
  EXPECT_TRUE(allSet(lobby->tanks));
  EXPECT_EQ(lobby->crowns.size(), 4u);
  EXPECT_TRUE(allSet(lobby->crowns));
  EXPECT_EQ(lobby->machines.size(), 5u);
  EXPECT_TRUE(allSet(lobby->machines));
  EXPECT_EQ(lobby->levelIcons.size(), 5u);
  EXPECT_TRUE(allSet(lobby->levelIcons));
  EXPECT_EQ(lobby->gradeIcons.size(), 4u);
  EXPECT_TRUE(allSet(lobby->gradeIcons));
  EXPECT_EQ(lobby->gradeSmallIcons.size(), 4u);
  EXPECT_TRUE(allSet(lobby->gradeSmallIcons));
  EXPECT_NE(lobby->GetComponent<engine::AudioSource>(), nullptr);

  // The panels other lobby code reaches through these references carry their components.
  EXPECT_NE(lobby->popupPanel->GetComponent<RewardPanel>(), nullptr);
  EXPECT_NE(lobby->storePanel->GetComponent<ShopController>(), nullptr);
  EXPECT_NE(lobby->coinPanel->GetComponent<ShopController>(), nullptr);
  EXPECT_NE(lobby->dailyRewardPanel->GetComponent<DailyRewardController>(), nullptr);
  // Two routes lead to the same object here: the lobby's own field and the one on mainObj. Both
  // have to name one panel, and likewise one name text, or an update through one route would not
  // be seen through the other.
  EXPECT_EQ(lobby->matchPanel.get(), lobby->mainObj->matchPanel.get());
  EXPECT_EQ(lobby->name.get(), lobby->mainObj->lobbyName.get());
}

// Each animated button plays "Click" on its trigger and its clip's end event reaches its relay.
TEST_F(LobbySceneTest, EveryAnimatedButtonEndsItsClickInTheRelay) {
  LoadLobby();
  LobbyManager* lobby = Lobby();
  // The list holds plain pointers, so an unset reference enters it as null and is caught by the
  // ASSERT in the loop, before the trace reads the button's name.
  for (engine::GameObject* button :
       {lobby->shareBtObj.get(), lobby->reviewBtObj.get(), lobby->videoRewardBtObj.get(),
        lobby->settingsBtObj.get(), lobby->shopBtObj.get(), lobby->rubyAddBtObj.get(),
        lobby->coinAddObj.get(), lobby->dailyBtObj.get()}) {
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(button->name);
    EXPECT_NE(button->GetComponent<ButonAnimController>(), nullptr);
    EXPECT_NE(button->GetComponent<engine::Button>(), nullptr);
    auto* animator = button->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    bool endsInEvent = false;
    // Only the last event of the "Click" clip counts: a clip with EndAnimation followed by another
    // event would not pass. The test for an empty list has to come first, since back() needs at
    // least one element.
    for (const engine::AnimatorState& state : animator->runtimeAnimatorController()->states)
      if (state.name == "Click" && !state.clip.events.empty() &&
          state.clip.events.back().functionName == "EndAnimation")
        endsInEvent = true;
    EXPECT_TRUE(endsInEvent);
    EXPECT_TRUE(animator->runtimeAnimatorController()->Problems().empty());
  }
}

// Presence is what matters here, not visibility: the argument true makes the searches include
// inactive objects, so components on hidden panels are found too.
TEST_F(LobbySceneTest, TheSmallComponentsAreInTheLobby) {
  LoadLobby();
  EXPECT_NE(engine::Object::FindObjectOfType<ADManager>(true), nullptr);
  // The one exact count in this group: a third StartController fails the test just as a missing
  // one does.
  EXPECT_EQ(engine::Object::FindObjectsOfType<StartController>(true).size(), 2u);
  EXPECT_NE(engine::Object::FindObjectOfType<wifi>(true), nullptr);
  EXPECT_NE(engine::Object::FindObjectOfType<MatchPanel>(true), nullptr);
  EXPECT_NE(engine::Object::FindObjectOfType<AudioController>(true), nullptr);
  EXPECT_NE(engine::Object::FindObjectOfType<TouchPanel>(true), nullptr);
  EXPECT_NE(engine::Object::FindObjectOfType<MyGizmos>(true), nullptr);
  EXPECT_NE(engine::Object::FindObjectOfType<AssetManager>(true), nullptr);
  // Read through the static instance instead of a search, so this shows that the object has
  // registered itself and not merely that it exists in the scene.
  EXPECT_NE(AudioEffector::instance.get().get(), nullptr);
  // The row is looked up by name beneath the ranking panel, so renaming it or moving it elsewhere
  // in the hierarchy breaks this line.
  EXPECT_NE(Lobby()->rankingPanel->transform().Find("RankingRow"), nullptr);
}

// The lobby comes again after every match: the persistent single objects do not pile up.
TEST_F(LobbySceneTest, AReloadedLobbyKeepsOnePersistentCopyEach) {
  LoadLobby();
  // Remembered from before the reloads, to be compared by address afterwards.
  AssetManager* kept = engine::Object::FindObjectOfType<AssetManager>(true);
  // Three reloads make a leak plain: if each load left its own copy behind, the searches below
  // would return several entries instead of one.
  for (int i = 0; i < 3; ++i) {
    world->scenes().Load(kLobbySceneName);
    Step(2);
  }
  const auto managers = engine::Object::FindObjectsOfType<AssetManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  // The count alone would also be right if every load destroyed the old manager and made a new
  // one. The address shows that the first one survived.
  EXPECT_EQ(managers[0], kept);
  const auto effectors = engine::Object::FindObjectsOfType<AudioEffector>(true);
  ASSERT_EQ(effectors.size(), 1u);
  // Code that searches for the effector and code that goes through the instance have to reach the
  // same object. Here no pointer from before the reloads is compared, only the two routes with
  // each other.
  EXPECT_EQ(effectors[0], AudioEffector::instance.get().get());
  // For the lobby controller only the number is checked: whichever object it is, the earlier
  // lobbies must not have left theirs behind.
  EXPECT_EQ(engine::Object::FindObjectsOfType<LobbyManager>(true).size(), 1u);
}

}  // namespace
}  // namespace brontel::testing
