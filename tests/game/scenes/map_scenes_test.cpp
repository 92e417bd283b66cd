/*
 * Loads the five map scenes in an offline session and checks what a match needs in them: the
 * controller and its HUD, spawns, windows, camera, pools and audio. One test visits every map in
 * turn and then returns to the lobby, to see which objects outlive a scene. Another follows the
 * local tank from its spawn to the end of the intro. The last one steps the clock past the
 * lifetimes of short-lived objects, to tell those destroyed from those handed back to a pool.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/platform/resources.h"
#include "game/lobby/game_over_controller.h"
#include "game/match/audio_manager.h"
#include "game/match/bot_spawner.h"
#include "game/match/bullet.h"
#include "game/match/pool_manager.h"
#include "game/match/top_down_camera.h"
#include "game/network/multi_intro_controller.h"
#include "game/network/ui_game.h"
#include "game/scenes/map_layouts.h"
#include "game/scenes/templates.h"
#include "support/scene_devices.h"
#include "services/net/transform_sync.h"

namespace brontel::testing {
namespace {

using engine::GameObject;

class MapScenesTest : public SceneDevices {};

TEST_F(MapScenesTest, EveryMapHoldsTheMatchControllerHudWindowsPoolsAndAudio) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  // Gathers the mode of each map visited, so that the check after the loop can judge the five maps
  // together.
  std::set<GameMode> modes;
  for (int index = 1; index <= 5; ++index) {
    SCOPED_TRACE(index);
    s.In(w, [&] { w.scenes().Load(index); });
    s.Step(2);
    // Build index 0 is the lobby, so the maps start at 1 while the layouts start at 0: map 1 reads
    // layout 0 and map 5 reads layout 4.
    const MapLayout& layout = MapLayouts()[static_cast<std::size_t>(index - 1)];
    GameManager* gm = Gm(w);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(w.activeScene().buildIndex, index);
    EXPECT_EQ(gm->gameMode, layout.gameMode);
    EXPECT_EQ(gm->friendlyFire, layout.friendlyFire);
    modes.insert(gm->gameMode);
    // The sizes are asserted because the loop below indexes into both lists.
    ASSERT_EQ(gm->spawns.size(), 8u);
    ASSERT_EQ(gm->teams.size(), 2u);
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(gm->teams[static_cast<std::size_t>(t)].spawns.size(), 4u);
      // The eight spawns are laid out team by team, four each, and a team's main spawn is the
      // first of its block: entry 0 for team 0 and entry 4 for team 1.
      EXPECT_EQ(gm->teams[static_cast<std::size_t>(t)].spawn, gm->spawns[static_cast<std::size_t>(4 * t)]);
    }
    EXPECT_EQ(gm->teamMaterials.size(), 2u);
    EXPECT_EQ(gm->playerPrefabs, std::vector<std::string>{kTankTemplate});
    EXPECT_NE(gm->GetComponent<BotSpawner>(), nullptr);
    EXPECT_EQ(gm->GetComponent<net::NetworkView>()->viewId(), GameManager::kViewId);

    // Every scene reference the controller, its HUD and its intro read is filled in.
    for (const auto* ref :
         {&gm->indicatorImg,        &gm->settingsPanel,      &gm->startPanel,      &gm->fixedPanel,
          &gm->leftFloatingPanel,   &gm->rightFloatingPanel, &gm->mainCamera,      &gm->gameoverCamera,
          &gm->multiPlayIntroPanel, &gm->gameoverPanel,      &gm->winTank,         &gm->loseTank,
          &gm->winWindow,           &gm->loseWindow,         &gm->normalM_on,      &gm->bounceM_on,
          &gm->powerM_on,           &gm->guidedM_on,         &gm->destination,     &gm->bigGoldCrown,
          &gm->smallGoldCrown,      &gm->bigSilverCrown,     &gm->smallSilverCrown}) {
      EXPECT_TRUE(*ref);
    }
    for (const auto* text :
         {&gm->startNum, &gm->scoreValue, &gm->coinValue, &gm->leftScore, &gm->rightScore, &gm->bulletDesc}) {
      EXPECT_TRUE(*text);
    }
    EXPECT_TRUE(gm->leftVsSlider && gm->rightVsSlider && gm->leftFlagSprite && gm->rightFlagSprite);
    EXPECT_TRUE(gm->moveJoyStick && gm->fireJoyStick && gm->moveFloatingJoyStick && gm->fireFloatingJoyStick);
    EXPECT_EQ(gm->moveJoyStick->channel, "Move");
    EXPECT_EQ(gm->fireFloatingJoyStick->channel, "Fire");
    EXPECT_TRUE(gm->gameoverCanvas && gm->uiCanvas && gm->countImg && gm->smallGradeRenderer);
    for (const auto& button : gm->weaponIndicators) EXPECT_TRUE(button);
    for (const auto& label : gm->weaponNums) EXPECT_TRUE(label);
    for (const auto& button : gm->itemIndicators) EXPECT_TRUE(button);
    for (const auto& machine : gm->machines) EXPECT_TRUE(machine);
    EXPECT_TRUE(gm->coinPickSfx && gm->winMusic && gm->loseMusic && gm->clickSfx);
    ASSERT_TRUE(gm->ui);
    EXPECT_TRUE(gm->ui->deathText && gm->ui->spawnDelayText && gm->ui->gameOverMenu);
    ASSERT_TRUE(gm->intro);
    EXPECT_TRUE(gm->intro->tank0 && gm->intro->tank1 && gm->intro->leftName && gm->intro->rightFlag);

    // Both windows carry the same component and differ by isWin. Each is checked for the tank
    // field of its own outcome: tank for the win, tank_lose for the loss.
    GameOverController* winResult = gm->winWindow->GetComponent<GameOverController>();
    GameOverController* loseResult = gm->loseWindow->GetComponent<GameOverController>();
    ASSERT_TRUE(winResult && loseResult);
    EXPECT_TRUE(winResult->isWin);
    EXPECT_FALSE(loseResult->isWin);
    EXPECT_TRUE(winResult->camera && winResult->tank && loseResult->tank_lose && loseResult->score);

    auto* rig = gm->mainCamera->GetComponent<TopDownCamera>();
    ASSERT_NE(rig, nullptr);
    // A mask of zero would select no layer at all.
    EXPECT_NE(rig->respawnMask, 0);
    EXPECT_NE(Find<PoolManager>(w), nullptr);
    AudioManager* audio = nullptr;
    s.In(w, [&] { audio = AudioManager::GetInstance(); });
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->musicSource->isPlaying());
    // "Music0" is the lobby's track, as the end of this test shows, so a map that plays it has not
    // switched the music.
    EXPECT_NE(audio->musicSource->clip->name, "Music0");
  }
  // A set drops repeats, so this holds only if both modes occur among the five maps and no other
  // mode does.
  EXPECT_EQ(modes, (std::set<GameMode>{GameMode::TDM, GameMode::CTF}));

  // One profile and one audio manager however many scenes were loaded, and the lobby plays its own track.
  s.In(w, [&] { w.scenes().Load("Lobby"); });
  s.Step(2);
  EXPECT_EQ(w.activeScene().buildIndex, 0);
  s.In(w, [&] {
    EXPECT_EQ(engine::Object::FindObjectsOfType<AudioManager>(true).size(), 1u);
    EXPECT_EQ(engine::Object::FindObjectsOfType<UserData>(true).size(), 1u);
    EXPECT_EQ(AudioManager::GetInstance()->musicSource->clip->name, "Music0");
    // Unlike the profile and the audio manager, the match controller must go with its map: in the
    // lobby its instance has to read null again.
    EXPECT_EQ(GameManager::instance.get().get(), nullptr);
  });
}

TEST_F(MapScenesTest, OfflineTankStartsAtTheFirstSpawnFullyDressedAndBoundToTheCamera) {
  withBots = false;  // nothing nudges the tank off its spawn point
  engine::World& w = AddDevice("solo", [](UserData& p) { p.Weapon2(4); });
  JoinOffline(w);
  s.In(w, [&] { w.scenes().Load(1); });
  // Waits for the tank itself instead of a fixed number of steps, and the ASSERT ensures that the
  // list has an entry for at(0) below.
  ASSERT_TRUE(s.StepUntil([&] { return !Tanks(w).empty(); }));
  // At 0.02 s a step this is 5 s, enough for the tank to settle on the floor and for the intro,
  // whose end is checked further down.
  s.Step(250);
  Player* tank = Tanks(w).at(0);
  GameManager* gm = Gm(w);
  EXPECT_EQ(gm->localPlayer.get(), tank);
  EXPECT_EQ(Team(w, tank), 0);
  // Only x and z are compared with the spawn point. The height is compared with the floor instead,
  // with a wider tolerance, because the tank comes to rest there whatever the height of the spawn.
  const engine::Vector3 spawn = gm->spawns[0]->position();
  const engine::Vector3 at = tank->transform().position();
  EXPECT_NEAR(at.x, spawn.x, 0.01f);
  EXPECT_NEAR(at.z, spawn.z, 0.01f);
  EXPECT_NEAR(at.y, 0.0f, 0.05f);  // resting on the floor
  EXPECT_FALSE(w.log().Contains("Under"));

  EXPECT_EQ(tank->gameObject().layer, kPlayerLayer);
  EXPECT_NE(tank->GetComponent<net::TransformSync>(), nullptr);
  EXPECT_NE(tank->GetComponent<engine::Collider>(), nullptr);
  // The order matters as well as the number: slot i must hold the template named by entry i of
  // kBulletTemplates, so inserting a shell in one list alone breaks the pairing.
  ASSERT_EQ(tank->bullets.size(), 7u);
  for (std::size_t i = 0; i < tank->bullets.size(); ++i) {
    ASSERT_TRUE(tank->bullets[i]) << i;
    EXPECT_EQ(tank->bullets[i]->name, kBulletTemplates[i]);
    EXPECT_NE(tank->bullets[i]->GetComponent<Bullet>(), nullptr);
  }
  EXPECT_TRUE(tank->turret && tank->shotPos && tank->label && tank->healthSlider && tank->shieldSlider);
  EXPECT_TRUE(tank->flag0 && tank->flag1 && tank->shieldPack && tank->smallGradeRenderer &&
              tank->orbitCamera);
  EXPECT_TRUE(tank->shotFX && tank->neuclearFx && tank->floatingText && tank->hitPointFX);
  EXPECT_TRUE(tank->shotClip && tank->moveClip && tank->explosionClip && tank->shotNuclearClip);
  EXPECT_EQ(tank->renderers.size(), 3u);
  EXPECT_EQ(tank->minimapRenderers.size(), 3u);
  EXPECT_EQ(tank->machines.size(), 5u);
  EXPECT_EQ(tank->gradeSmallIcons.size(), 4u);
  EXPECT_EQ(tank->explosionFXs.size(), 1u);
  ASSERT_TRUE(tank->animator);
  // Parameters are found by their spelled names, so a renamed one shows up here as null.
  const auto& controller = *tank->animator->runtimeAnimatorController();
  for (const char* parameter : {"Speed", "Fire", "DamageSpring", "Init"}) {
    EXPECT_NE(controller.FindParameter(parameter), nullptr) << parameter;
  }
  // The versus intro has run its course: the play view is up.
  EXPECT_TRUE(gm->mainCamera->activeSelf());
  EXPECT_FALSE(gm->gameoverCamera->activeSelf());
  EXPECT_TRUE(gm->gameoverPanel->activeSelf());
  EXPECT_FALSE(gm->multiPlayIntroPanel->activeSelf());
  EXPECT_TRUE(gm->gameStart);
  EXPECT_EQ(tank->camTopDown.get(), gm->mainCamera->GetComponent<TopDownCamera>());
  // The camera follows the turret, not the root of the tank.
  EXPECT_EQ(tank->camTopDown->target.get(), tank->turret.get());

  // The HUD's buttons reach the controller: the through-shell button (its weapon is held) raises its flag,
  // the normal one clears it.
  s.In(w, [&] {
    // Order matters: index 3 raises the flag first, so that index 0 has something to clear.
    // Clicked alone, the normal button would prove nothing about bThrough.
    gm->weaponIndicators[3]->Click();
    EXPECT_TRUE(gm->bThrough);
    gm->weaponIndicators[0]->Click();
    EXPECT_FALSE(gm->bThrough);
  });

  s.In(w, [&] {
    EXPECT_NE(engine::Resources::LoadSprite("country/kr"), nullptr);
    EXPECT_NE(engine::Resources::LoadSprite("country/none"), nullptr);
  });
}

// Three objects are created at the same moment and looked at twice. The coin has to be gone at the
// first look and the text only at the second, while the explosion is merely switched off.
TEST_F(MapScenesTest, FloatingTextsAndCoinsExpireWhilePooledEffectsReturn) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  s.In(w, [&] { w.scenes().Load(2); });
  s.Step(2);
  GameObject* text = nullptr;
  GameObject* coin = nullptr;
  GameObject* blast = nullptr;
  s.In(w, [&] {
    text = engine::Object::Instantiate(kFloatingText);
    coin = engine::Object::Instantiate(kCoinTemplate);
    // Taken from the pool, unlike the two above, which are instantiated directly and are therefore
    // expected to be destroyed at the end of their time.
    blast = PoolManager::Spawn(w.templates().Prefab(kTankExplosionEffect), engine::Vector3(),
                               engine::Quaternion::identity());
  });
  ASSERT_TRUE(text && coin && blast);
  // These references turn false once their object is destroyed, which a plain pointer cannot show.
  // The blast keeps its plain pointer because its object is expected to live on, inactive.
  const engine::Ref<GameObject> textRef = text, coinRef = coin;
  s.Step(105);  // 2.1 s
  EXPECT_TRUE(textRef);
  EXPECT_FALSE(coinRef);
  EXPECT_FALSE(blast->activeSelf());  // back in its pool after its longest system (1.5 s)
  // Fifty more steps bring the total to 155, or 3.1 s, so the text has to expire between 2.1 s and
  // 3.1 s after its creation.
  s.Step(50);
  EXPECT_FALSE(textRef);
}

}  // namespace
}  // namespace brontel::testing
