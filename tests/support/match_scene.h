/*
 * Builds a whole playable map scene in code, so that a match controller can run with its
 * references filled in and no map asset. AddMatchContent is the way in: it registers BuildTestMap
 * as the scene's builder and adds the tank and coin templates to the same world. When the scene is
 * built, BuildTestMap creates the objects with the small Make helpers and stores them straight in
 * the public fields of the controller, the HUD and the intro. Prefabs are linked by name alone, so
 * the constants used there and in the template registration must stay the same.
 */
#pragma once

// A small map scene for the match-controller tests: the controller with eight spawn points and its panels,
// cameras and canvases, the HUD, the versus intro, the weapon and item buttons and the result view, plus a
// tank template registered for network instantiation. The real maps come from the scene builders.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/match/audio_manager.h"
#include "game/match/bot_spawner.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/network/multi_intro_controller.h"
#include "game/network/ui_game.h"
#include "services/net/network_view.h"
#include "services/net/transform_sync.h"

namespace brontel::testing {

// Serves as template key, as object name and as the entry in the controller's playerPrefabs, so a
// spawn by this name reaches the template added in AddMatchContent.
inline constexpr const char* kTestTank = "TestTank";
inline constexpr const char* kTestMap = "TestMap";
inline constexpr int kTestMapIndex = 2;  // the harness content has its own map at 1
inline constexpr const char* kCoin = "TestCoin";

// Gives a test the expected position without looking up the scene object: index 3 is (30, 0, 5).
// Every index has its own x, so a position alone tells which spawn was used.
inline engine::Vector3 TestMapSpawnPoint(int i) {
  return {10.0f * static_cast<float>(i), 0.0f, 5.0f};
}

// Makes a new controller on each call, so no two animators share one. The names become trigger
// parameters only; no transitions are added here. An empty list still gives the two states.
inline std::shared_ptr<engine::AnimatorController> Triggers(const std::vector<std::string>& names) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", engine::AnimationClip{"Idle", 1.0f, true, {}});
  controller->AddState("bulletRemain", engine::AnimationClip{"bulletRemain", 0.5f, false, {}});
  for (const std::string& n : names) controller->AddTrigger(n);
  return controller;
}

// A null parent is passed on as a null transform instead of being dereferenced, which makes the
// object a root of the scene.
inline engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
  return engine::GameObject::Create(name, parent != nullptr ? &parent->transform() : nullptr);
}

// A button whose first image is its background and second its icon.
inline engine::Button* MakeButton(const std::string& name, engine::GameObject* parent) {
  // The background goes on the button's own object and the icon on a child, so a search that
  // starts at the button and walks down meets them in that order. Swapping them would swap the
  // roles of the two images.
  engine::GameObject* go = Make(name, parent);
  go->AddComponent<engine::Image>();
  Make(name + "Icon", go)->AddComponent<engine::Image>();
  return go->AddComponent<engine::Button>();
}

// The label gets an animator only when trigger names are given. A label that needs an animator
// without triggers has to add it itself, as BulletDesc does in BuildTestMap.
inline engine::Text* MakeText(const std::string& name, const std::string& text, engine::GameObject* parent,
                              const std::vector<std::string>& triggers = {}) {
  engine::GameObject* go = Make(name, parent);
  auto* label = go->AddComponent<engine::Text>(text);
  if (!triggers.empty()) go->AddComponent<engine::Animator>(Triggers(triggers));
  return label;
}

// Runs as the scene's builder, with the world being loaded as the current one. Later parts read
// fields set by earlier ones: the intro takes over the canvas, the cameras and the grade icons, so
// it has to stay after them.
inline void BuildTestMap() {
  engine::GameObject* root = Make("GameManager");
  root->AddComponent<engine::AudioSource>();
  root->AddComponent<BotSpawner>();
  auto* gm = root->AddComponent<GameManager>();
  // Position and yaw both depend on the index, so each spawn can be recognised by either: spawn 3
  // stands at x = 30 with a yaw of 60 degrees, and spawn 7 at x = 70 with 140.
  for (int i = 0; i < 8; ++i) {
    engine::GameObject* spawn = Make("Spawn" + std::to_string(i));
    spawn->transform().SetPosition(TestMapSpawnPoint(i));
    spawn->transform().SetRotation(engine::Quaternion::Euler(0.0f, 20.0f * static_cast<float>(i), 0.0f));
    gm->spawns.emplace_back(&spawn->transform());
  }
  gm->playerPrefabs = {kTestTank};
  gm->teamMaterials = {std::make_shared<engine::Material>("Own"),
                       std::make_shared<engine::Material>("Other")};
  gm->teams.resize(2);
  gm->startNum = MakeText("StartNum", "3", root);
  gm->countImg = Make("CountImg", root)->AddComponent<engine::Image>();
  gm->indicatorImg = Make("IndicatorImg", root);
  gm->settingsPanel = Make("SettingsPanel", root);
  gm->startPanel = Make("StartPanel", root);
  gm->fixedPanel = Make("FixedPanel", root);
  gm->leftFloatingPanel = Make("LeftFloatingPanel", root);
  gm->rightFloatingPanel = Make("RightFloatingPanel", root);
  gm->leftFlagSprite = Make("LeftFlag", root)->AddComponent<engine::Image>();
  gm->rightFlagSprite = Make("RightFlag", root)->AddComponent<engine::Image>();
  engine::GameObject* mainCamera = Make("MainCamera");
  // The component is kept in a local because the controller stores the camera's object while the
  // intro, further down, stores the camera itself.
  auto* mainCam = mainCamera->AddComponent<engine::Camera>();
  mainCamera->SetTag("MainCamera");
  gm->mainCamera = mainCamera;
  engine::GameObject* gameoverCamera = Make("GameoverCamera");
  auto* introCam = gameoverCamera->AddComponent<engine::Camera>();
  gm->gameoverCamera = gameoverCamera;
  gm->gameoverCanvas = Make("GameoverCanvas")->AddComponent<engine::Canvas>();
  gm->uiCanvas = Make("UICanvas")->AddComponent<engine::Canvas>();
  gm->multiPlayIntroPanel = Make("IntroPanel", root);
  gm->gameoverPanel = Make("GameoverPanel", root);
  gm->winTank = Make("WinTank", root);
  gm->loseTank = Make("LoseTank", root);
  gm->winWindow = Make("WinWindow", root);
  gm->loseWindow = Make("LoseWindow", root);
  // Both result windows start inactive, so finding one active later means that something switched
  // it on after the scene was built.
  gm->winWindow->SetActive(false);
  gm->loseWindow->SetActive(false);
  gm->winMusic = engine::AudioClip::Make("winMusic", 4.0f);
  gm->loseMusic = engine::AudioClip::Make("loseMusic", 4.0f);
  gm->scoreValue = MakeText("ScoreValue", "0", root);
  gm->coinValue = MakeText("CoinValue", "0", root);
  gm->leftScore = MakeText("LeftScore", "0", root, {"Score"});
  gm->rightScore = MakeText("RightScore", "0", root, {"Score"});
  // Walks over the addresses of the two slider fields to fill both the same way. The maximum is
  // set first, so that 12 already lies within the range when it becomes the value.
  for (auto* slider : {&gm->leftVsSlider, &gm->rightVsSlider}) {
    auto* s = Make("VsSlider", root)->AddComponent<engine::Slider>();
    s->SetMaxValue(12.0f);
    s->SetValue(12.0f);
    *slider = s;
  }

  // Weapon and item selection.
  for (int k = 0; k < GameManager::kWeaponButtons; ++k) {
    // Each button has a sprite registered under its own name, such as "test/weapon2", so a test
    // can tell from the image which weapon is shown.
    gm->weaponIndicators[static_cast<std::size_t>(k)] = MakeButton("Weapon" + std::to_string(k), root);
    gm->weaponEnables[static_cast<std::size_t>(k)] =
        engine::Resources::RegisterSprite("test/weapon" + std::to_string(k));
  }
  // The count labels follow kWeaponSlots and not kWeaponButtons, so the two loops must stay
  // separate for as long as the constants are.
  for (int k = 0; k < GameManager::kWeaponSlots; ++k)
    gm->weaponNums[static_cast<std::size_t>(k)] = MakeText("WeaponNum" + std::to_string(k), "0", root);
  gm->weaponSelectBack = engine::Resources::RegisterSprite("test/selectBack");
  gm->weaponEnableBack = engine::Resources::RegisterSprite("test/enableBack");
  for (int i = 0; i < GameManager::kItemSlots; ++i) {
    gm->itemIndicators[static_cast<std::size_t>(i)] = MakeButton("Item" + std::to_string(i), root);
    gm->itemEnables[static_cast<std::size_t>(i)] =
        engine::Resources::RegisterSprite("test/item" + std::to_string(i));
  }
  gm->itemEnableBack = engine::Resources::RegisterSprite("test/itemBack");
  gm->bulletDesc = MakeText("BulletDesc", "", root);
  // MakeText adds no animator for an empty trigger list, so this one is added by hand. It has the
  // two common states and no triggers.
  gm->bulletDesc->gameObject().AddComponent<engine::Animator>(Triggers({}));
  gm->normalM_on = Make("NormalM", root);
  gm->bounceM_on = Make("BounceM", root);
  gm->powerM_on = Make("PowerM", root);
  gm->guidedM_on = Make("GuidedM", root);
  // Gives every listed field a clip, all with the same name. The win and lose sounds are replaced
  // just below by clips with names of their own, so those assignments must stay after this loop.
  for (auto* clip : {&gm->clickSfx, &gm->weaponClickSfx, &gm->thunderSfx, &gm->readySfx, &gm->rainSfx,
                     &gm->winSfx, &gm->loseSfx, &gm->coinPickSfx}) {
    *clip = engine::AudioClip::Make("sfx", 0.5f);
  }
  gm->winSfx = engine::AudioClip::Make("winSfx", 1.0f);
  gm->loseSfx = engine::AudioClip::Make("loseSfx", 1.0f);
  gm->coinPrefab = kCoin;
  // An empty object 20 units above the origin, well away from the spawns, which all lie at height
  // 0.
  gm->destination = Make("CoinDestination", root);
  gm->destination->transform().SetPosition({0.0f, 20.0f, 0.0f});
  gm->time = 0.5f;
  gm->bigGoldCrown = Make("BigGold", root);
  gm->smallGoldCrown = Make("SmallGold", root);
  gm->bigSilverCrown = Make("BigSilver", root);
  gm->smallSilverCrown = Make("SmallSilver", root);
  for (int i = 0; i < 4; ++i)
    gm->gradeSmallIcons[static_cast<std::size_t>(i)] = engine::Texture::Make("grade" + std::to_string(i));
  gm->smallGradeRenderer =
      Make("Grade", root)->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("grade"));
  for (int i = 0; i < 5; ++i)
    gm->machines[static_cast<std::size_t>(i)] = Make("Machine" + std::to_string(i), root);

  engine::GameObject* audio = Make("AudioManager");
  // Music has its own source on this object, apart from the source on the controller's root.
  auto* music = audio->AddComponent<engine::AudioSource>();
  audio->AddComponent<AudioManager>()->musicSource = music;

  // The HUD.
  engine::GameObject* hudObject = Make("HUD");
  auto* hud = hudObject->AddComponent<UIGame>();
  hud->deathText = MakeText("DeathText", "You died", hudObject);
  hud->spawnDelayText = MakeText("SpawnDelay", "", hudObject);
  gm->ui = hud;

  // The versus intro.
  engine::GameObject* introObject = Make("Intro");
  introObject->AddComponent<engine::Animator>(Triggers({"Start"}));
  auto* intro = introObject->AddComponent<MultiIntroController>();
  intro->gameOverCanvas = gm->gameoverCanvas;
  for (auto* tank : {&intro->tank0, &intro->tank1}) {
    engine::GameObject* t = Make("IntroTank", introObject);
    t->AddComponent<engine::Animator>(Triggers({"Tention"}));
    // The animator is added before the tank is switched off, so the intro's tanks begin hidden but
    // complete.
    t->SetActive(false);
    *tank = t;
  }
  // This is the camera on the controller's gameoverCamera object: one camera serves both fields,
  // and a change made through one shows in the other.
  intro->camera = introCam;
  intro->mainCamera = mainCam;
  for (std::size_t side = 0; side < 2; ++side) {
    // These names repeat for both sides and also occur under the controller's root, so a search by
    // name is ambiguous. Reach the crowns through the fields instead.
    intro->bigGoldCrown[side] = Make("BigGold", introObject);
    intro->smallGoldCrown[side] = Make("SmallGold", introObject);
    intro->bigSilverCrown[side] = Make("BigSilver", introObject);
    intro->smallSilverCrown[side] = Make("SmallSilver", introObject);
    intro->smallGradeRenderer[side] =
        Make("Grade", introObject)
            ->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("g"));
  }
  // Both hold the same icon textures, so a test can compare either display with one set. The
  // controller's array must be filled before this line.
  intro->gradeSmallIcons = gm->gradeSmallIcons;
  intro->leftInfoPanel = Make("LeftInfo", introObject);
  intro->rightInfoPanel = Make("RightInfo", introObject);
  intro->leftName = MakeText("LeftName", "", introObject);
  intro->rightName = MakeText("RightName", "", introObject);
  intro->leftLevel = MakeText("LeftLevel", "", introObject);
  intro->rightLevel = MakeText("RightLevel", "", introObject);
  intro->leftFlag = Make("LeftFlagImage", introObject)->AddComponent<engine::Image>();
  intro->rightFlag = Make("RightFlagImage", introObject)->AddComponent<engine::Image>();
  intro->waiting = Make("Waiting", introObject);
  gm->intro = intro;
}

// Scene "Lobby" (0) when missing and the test map, the tank and coin templates (a Simulation::AddWorld
// setup).
inline void AddMatchContent(engine::World& world) {
  // The harness content may have registered its own lobby, which is then kept. Otherwise an empty
  // scene takes index 0.
  if (!world.scenes().HasScene("Lobby")) world.scenes().Register("Lobby", 0, [] {});
  world.scenes().Register(kTestMap, kTestMapIndex, BuildTestMap);
  world.templates().Add(kTestTank, [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create(kTestTank, parent);
    auto* view = go->AddComponent<net::NetworkView>();
    // The transform sync is created and handed to the view in one step; without being observed it
    // would not be part of what the view sends.
    view->AddObserved(go->AddComponent<net::TransformSync>());
    go->AddComponent<engine::Animator>(Triggers({"Init"}));
    go->AddComponent<Player>();
    return go;
  });
  // A bare named object with no components, enough to count coins and follow where they go.
  world.templates().Add(kCoin,
                        [](engine::Transform* parent) { return engine::GameObject::Create(kCoin, parent); });
}

}  // namespace brontel::testing
