/*
 * Builds a small map scene with a win window and a lose window and checks how
 * GameOverController::SetData books a finished match into the player's profile. The tests write
 * the match result into UserData, call SetData on a window, then read the profile, the preference
 * file, the labels, the log and the backend records. The profile lives on a persistent object and
 * survives a reload, while the windows and the audio manager are rebuilt with the map. A match is
 * settled once per load of the scene, so a test that wants a second settlement has to load the map
 * again first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "game/lobby/game_over_controller.h"
#include "game/match/audio_manager.h"
#include "game/network/game_manager.h"
#include "game/profile/data_store_coroutine.h"
#include "game/profile/main.h"
#include "game/profile/ranking_handler.h"
#include "game/profile/user_data.h"
#include "support/profile_world.h"

namespace brontel::testing {
namespace {

using engine::GameObject;

// A map scene cut down to what the result window touches: the match controller (kept from starting a
// match), the audio manager, the result camera and the two windows.
class SettlementTest : public ProfileTest {
 protected:
  SettlementTest() {
    // The builder runs on a load of Map1, not here, so the scene pointers below stay null until
    // LoadMap at the end of this constructor.
    world->scenes().Register("Map1", 1, [this] { BuildMap(); });
    GameObject* persistent = GameObject::Create("Persistent");
    engine::Object::DontDestroyOnLoad(persistent);
    profile = persistent->AddComponent<UserData>();
    persistent->AddComponent<Main>();
    {
      // The inner block ends the batch before the sound setting is written and the map is loaded,
      // so both components are in place by the time the windows exist.
      engine::World::CreationBatch batch(*world);
      GameObject* ranking = GameObject::Create("RankingHandler");
      engine::Object::DontDestroyOnLoad(ranking);
      ranking->AddComponent<RankingHandler>();
      ranking->AddComponent<DataStoreCoroutine>();
    }
    profile->SFX(1);
    LoadMap();
  }

  // Runs again on a reload and overwrites game, audio, win and lose. A pointer or reference to a
  // window taken before LoadMap must not be used after it; profile stays valid because its object
  // is kept across loads.
  void BuildMap() {
    GameObject* controller = GameObject::Create("GameManager");
    game = controller->AddComponent<GameManager>();
    game->SetEnabled(false);  // its start-up would create a tank; only its item stock operation is used here
    game->coinPickSfx = engine::AudioClip::Make("coin", 0.3f);
    GameObject* audioObject = GameObject::Create("AudioManager");
    audio = audioObject->AddComponent<AudioManager>();
    // Effects and music get separate sources, so the play count checked on audioSource is not
    // mixed with plays on musicSource.
    audio->audioSource = audioObject->AddComponent<engine::AudioSource>();
    audio->musicSource = audioObject->AddComponent<engine::AudioSource>();
    GameObject* cameraObject = GameObject::Create("ResultCamera");
    engine::Camera* camera = cameraObject->AddComponent<engine::Camera>();
    // Both windows share one camera, but each gets its own pair of tank models, so scaling or
    // moving the model of one leaves the other's alone.
    for (bool isWin : {true, false}) {
      GameObject* window = GameObject::Create(isWin ? "WinWindow" : "LoseWindow");
      GameOverController* result = window->AddComponent<GameOverController>();
      result->isWin = isWin;
      result->camera = camera;
      result->tank = GameObject::Create("WinTank");
      // The effect is kept from starting by itself, so finding it playing after SetData shows that
      // the settlement started it.
      GameObject::Create("Sparks", &result->tank->transform())
          ->AddComponent<engine::ParticleSystem>()
          ->main.playOnAwake = false;
      result->tank_lose = GameObject::Create("LoseTank");
      result->score = GameObject::Create("Score", &window->transform())->AddComponent<engine::Text>();
      result->xp = GameObject::Create("XP", &window->transform())->AddComponent<engine::Text>();
      result->coin = GameObject::Create("Coin", &window->transform())->AddComponent<engine::Text>();
      result->doubleScore = GameObject::Create("DoubleScore", &window->transform());
      (isWin ? win : lose) = result;
    }
  }
  void LoadMap() {
    world->scenes().Load("Map1");
    world->Step(0.02f);
  }

  struct Shown {
    std::vector<std::string> score, xp, coin;
  };
  // Runs the count-up to its end, noting each label's distinct successive texts.
  Shown CountUp(GameOverController& result) {
    // Labels are read before the frame is stepped, so the text SetData leaves behind is the first
    // entry. The loop covers 200 frames of 0.02 s, 4 seconds of game time, and the count-up must
    // finish within it. Empty texts are skipped and a text that stays for several frames is noted
    // once.
    Shown shown;
    auto note = [](std::vector<std::string>& seq, const engine::Ref<engine::Text>& label) {
      if (!label->text.empty() && (seq.empty() || seq.back() != label->text)) seq.push_back(label->text);
    };
    for (int frame = 0; frame < 200; ++frame) {
      note(shown.score, result.score);
      note(shown.xp, result.xp);
      note(shown.coin, result.coin);
      world->Step(0.02f);
    }
    return shown;
  }
  // Builds the expected label sequence: multiples of step up to to, then last if the grid misses
  // it. Steps(0, 250, 100, 250) gives 0, 100, 200, 250, and Steps(0, 0, 2, 0) gives just 0. from
  // must not exceed to, since back() needs at least one entry.
  static std::vector<std::string> Steps(int from, int to, int step, int last) {
    std::vector<std::string> out;
    for (int i = from; i <= to; i += step) out.push_back(std::to_string(i));
    if (out.back() != std::to_string(last)) out.push_back(std::to_string(last));
    return out;
  }

  UserData* profile = nullptr;
  GameManager* game = nullptr;
  AudioManager* audio = nullptr;
  GameOverController* win = nullptr;
  GameOverController* lose = nullptr;
};

struct SettlementCase {
  int gameScore, gameCoin, item3;
  int settledScore, settledXp;
  // One sound per value on the step grid, starting with 0; a final value off the grid adds none.
  // For 250 points, 25 XP and 7 coins that is 3 (0, 100, 200) + 13 (0 to 24 by 2) + 4 (0, 2, 4, 6)
  // = 20.
  int coinSounds;
};

class SettlementCases : public SettlementTest, public ::testing::WithParamInterface<SettlementCase> {};

TEST_P(SettlementCases, BooksTheMatchAndCountsItUp) {
  const SettlementCase c = GetParam();
  profile->Score(1000);
  profile->XPValue(100);
  profile->Coin(40);
  profile->Level(3);
  profile->GameScore(c.gameScore);
  profile->GameCoin(c.gameCoin);
  profile->Item0(1);
  profile->Item1(0);
  profile->Item2(5);
  profile->Item3(c.item3);

  win->SetData();
  // GameScore itself is rewritten: with an Item3 in stock 250 becomes 500, and the coins stay
  // undoubled. XP is a tenth of the settled score, rounded down, so 9 points give 0.
  EXPECT_EQ(profile->GameScore(), c.settledScore);
  EXPECT_EQ(profile->Score(), 1000 + c.settledScore);
  EXPECT_EQ(profile->GameXPValue(), c.settledXp);
  EXPECT_EQ(profile->XPValue(), 100 + c.settledXp);
  EXPECT_EQ(profile->Coin(), 40 + c.gameCoin);
  EXPECT_EQ(profile->Level(), 3);
  // One of each item is used up, and an empty stock stays at 0 instead of going negative.
  EXPECT_EQ((std::vector<int>{profile->Item0(), profile->Item1(), profile->Item2(), profile->Item3()}),
            (std::vector<int>{0, 0, 4, std::max(c.item3 - 1, 0)}));
  EXPECT_EQ(win->doubleScore->activeSelf(), c.item3 > 0);
  EXPECT_TRUE(world->log().Contains("UserData.GetInstance().GameCoin:" + std::to_string(c.gameCoin)));
  // The settlement saved the preferences: a fresh read of the file finds the booked totals.
  {
    engine::Log readerLog;
    // A second Prefs object on the same file bypasses the values held in memory. The default of -1
    // tells a missing key from a booked total.
    engine::Prefs onDisk(world->prefs().file(), readerLog);
    EXPECT_EQ(onDisk.GetInt("Score", -1), 1000 + c.settledScore);
    EXPECT_EQ(onDisk.GetInt("Coin", -1), 40 + c.gameCoin);
  }

  const Shown shown = CountUp(*win);
  EXPECT_EQ(shown.score, Steps(0, c.settledScore, 100, c.settledScore));
  EXPECT_EQ(shown.xp, Steps(0, c.settledXp, 2, c.settledXp));
  EXPECT_EQ(shown.coin, Steps(0, c.gameCoin, 2, c.gameCoin));
  EXPECT_EQ(audio->audioSource->playCount(), c.coinSounds);
}

INSTANTIATE_TEST_SUITE_P(Table, SettlementCases,
                         ::testing::Values(SettlementCase{250, 7, 0, 250, 25, 3 + 13 + 4},
                                           SettlementCase{250, 7, 2, 500, 50, 6 + 26 + 4},
                                           SettlementCase{0, 0, 0, 0, 0, 3},
                                           SettlementCase{9, 0, 0, 9, 0, 3}));

TEST_F(SettlementTest, RepeatedMatchEndsSettleOncePerMapScene) {
  profile->Score(0);
  profile->Coin(0);
  profile->GameScore(300);
  profile->GameCoin(5);
  profile->Item2(3);
  win->SetData();
  // The model stands where the result camera shows it, enlarged, its effects playing.
  const engine::Vector3 expected = win->camera->ScreenToWorldPoint(
      engine::Vector3(0.66f * win->camera->pixelWidth(), 0.27f * win->camera->pixelHeight(), 6.2f));
  EXPECT_LT((win->tank->transform().position() - expected).magnitude(), 1e-3f);
  EXPECT_EQ(win->tank->transform().localScale(), engine::Vector3(6, 6, 6));
  EXPECT_TRUE(win->tank->GetComponentInChildren<engine::ParticleSystem>()->isPlaying());
  win->SetData();
  lose->SetData();  // a give-up racing the kill shows the other window
  EXPECT_EQ(profile->Score(), 300);
  EXPECT_EQ(profile->Coin(), 5);
  EXPECT_EQ(profile->Item2(), 2);
  // No frame has been stepped since the first SetData, so the second window shows the total at
  // once instead of counting up to it.
  EXPECT_EQ(lose->score->text, "300");
  EXPECT_EQ(world->log().Count("UserData.GetInstance().GameCoin:"), 1u);

  // The next match (a new load of a map scene) settles again.
  LoadMap();
  profile->GameScore(100);
  profile->GameCoin(1);
  // win now points at the window built by the reload. The new match adds to the kept totals: 300 +
  // 100 points and 5 + 1 coins.
  win->SetData();
  EXPECT_EQ(profile->Score(), 400);
  EXPECT_EQ(profile->Coin(), 6);
}

TEST_F(SettlementTest, SignedInPlayerGetsTheRecordSavedAndTheRankingWithThePriorLevel) {
  SignUp("settler");
  profile->userName("settler");
  profile->CountryCode("KR");
  profile->Score(2000);
  profile->Coin(10);
  profile->Diamond(4);
  profile->Level(5);
  profile->GameScore(150);
  profile->GameCoin(3);
  profile->Item3(0);
  lose->SetData();
  // Raising the level afterwards (as the lobby would) must not change what the ranking got.
  profile->Level(6);
  Settle();
  Settle();

  // Where the save lands: the service's record, not the client's cached copy.
  const nlohmann::json stored = StoredUserFields("settler");
  EXPECT_EQ(stored.value("Coin", -1), 13);
  EXPECT_EQ(stored.value("Diamond", -1), 4);
  EXPECT_EQ(stored.value("Score", -1), 2150);
  EXPECT_FALSE(client->CurrentUser()->HasPendingChanges());
  const auto rankings = Rankings("settler");
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(rankings[0]->Get("score").AsInt(), 2150);
  EXPECT_EQ(rankings[0]->Get("level").AsInt(), 5);
  EXPECT_EQ(rankings[0]->Get("country").AsText(), "KR");
  EXPECT_EQ(lose->tank_lose->transform().localScale(), engine::Vector3(3, 3, 3));
}

}  // namespace
}  // namespace brontel::testing
