/*
 * Builds the on-screen side of a match as two canvases of nodes and stores the pointers in the
 * GameManager, the intro controller and the result controllers, which work with them later.
 * BuildMatchHud makes the canvases first, then fills them with the play HUD, the intro and the
 * result windows. That order matters, because later steps read pointers that earlier ones stored,
 * such as game.ui. The main and game-over cameras have to be in the GameManager before any of this
 * runs, since they are dereferenced without a check.
 */
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/input/joystick.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/lobby/game_over_controller.h"
#include "game/network/game_manager.h"
#include "game/network/multi_intro_controller.h"
#include "game/network/ui_game.h"
#include "game/scenes/map_scene.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/ui_nodes.h"

namespace brontel {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
namespace assets = scene_assets;
using ui_nodes::ButtonNode;
using ui_nodes::Label;
using ui_nodes::Node;
using ui_nodes::Picture;

namespace {

// A presentation tank of the intro or the result view: a model with crowns and weapon models.
GameObject* ShowcaseTank(const std::string& name, GameObject& parent) {
  GameObject* tank = Node(name, parent);
  // Each tank gets a material of its own, named after it (IntroTank0 gives IntroTank0Mat), so
  // recolouring one leaves the others as they are.
  tank->AddComponent<engine::MeshRenderer>()->SetMaterial(
      assets::NewMaterial(name + "Mat", engine::Color::white()));
  tank->AddComponent<engine::Animator>(assets::ShowcaseTankAnimator());
  GameObject* sparks = Node("Sparks", *tank);
  // The sparks do not start with the scene; they wait until something plays them.
  sparks->AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
  return tank;
}

// Makes one stick under the panel, floating or fixed. The casts to the base type give both
// branches of the conditional one common pointer type. The fixed and the floating stick for the
// same purpose are given the same channel name, Move or Fire.
engine::Joystick* Stick(GameObject& panel, const std::string& name, const char* channel, bool floating,
                        engine::Vector2 centre) {
  GameObject* object = Node(name, panel);
  engine::Joystick* stick =
      floating ? static_cast<engine::Joystick*>(object->AddComponent<engine::FloatingJoystick>())
               : static_cast<engine::Joystick*>(object->AddComponent<engine::FixedJoystick>());
  stick->channel = channel;
  stick->screenCenter = centre;
  return stick;
}

void BuildPlayHud(engine::World& world, GameManager& game, GameObject& canvas) {
  const float width = world.config().screenSize.x;
  GameObject* hud = Node("HUD", canvas);
  UIGame* ui = hud->AddComponent<UIGame>();
  // Stored at once because BuildResults later takes its button target and each window's game
  // pointer from game.ui.
  game.ui = ui;
  ui->deathText = Label("DeathText", *hud);
  ui->spawnDelayText = Label("SpawnDelayText", *hud);

  game.startNum = Label("StartNum", *hud, "3");
  game.countImg = Picture("CountImg", *hud);
  game.indicatorImg = Node("IndicatorImg", *hud);
  game.scoreValue = Label("ScoreValue", *hud, "0");
  engine::Text* coin = Label("CoinValue", *hud, "0");
  // The animator goes on the label's own object, so the pulse moves the number itself and nothing
  // else on the HUD.
  coin->gameObject().AddComponent<engine::Animator>(assets::PulseAnimator("Coin"));
  game.coinValue = coin;
  // One pass builds the left side and one the right. The conditional in brackets names the
  // GameManager field itself, so the assignment writes straight into the left or the right member.
  for (bool left : {true, false}) {
    engine::Text* score = Label(left ? "LeftScore" : "RightScore", *hud, "0");
    score->gameObject().AddComponent<engine::Animator>(assets::PulseAnimator("Score"));
    (left ? game.leftScore : game.rightScore) = score;
    engine::Slider* bar = Node(left ? "LeftVsSlider" : "RightVsSlider", *hud)->AddComponent<engine::Slider>();
    (left ? game.leftVsSlider : game.rightVsSlider) = bar;
    engine::Image* flag = Picture(left ? "LeftFlag" : "RightFlag", *hud);
    (left ? game.leftFlagSprite : game.rightFlagSprite) = flag;
  }
  game.destination = Node("CoinDestination", *hud);

  // The two joystick pairs: fixed sticks on one panel, floating halves on the left and right of the screen.
  GameObject* fixed = Node("FixedPanel", *hud);
  game.fixedPanel = fixed;
  game.moveJoyStick = Stick(*fixed, "MoveJoystick", "Move", false, {160, 160});
  // The centre is measured from the right edge: on a screen 1920 wide it lies at x = 1920 - 160 =
  // 1760, mirroring the move stick at 160. It is worked out once here, from the width the world's
  // config holds at build time.
  game.fireJoyStick = Stick(*fixed, "FireJoystick", "Fire", false, {width - 160, 160});
  GameObject* leftFloating = Node("LeftFloatingPanel", *hud);
  GameObject* rightFloating = Node("RightFloatingPanel", *hud);
  game.leftFloatingPanel = leftFloating;
  game.rightFloatingPanel = rightFloating;
  game.moveFloatingJoyStick = Stick(*leftFloating, "MoveFloatingJoystick", "Move", true, {160, 160});
  game.fireFloatingJoyStick = Stick(*rightFloating, "FireFloatingJoystick", "Fire", true, {width - 160, 160});

  // Weapon and item selection.
  GameObject* weapons = Node("WeaponPanel", *hud);
  // This array and the handlers below run in parallel, and the index also picks the sprite. Index
  // 3, for example, gives the button WeaponThrough, the handler OnClickWeapon1 and the sprite
  // ui/weapon_enable3. Reorder or extend all of them together: if kWeaponButtons grows alone, the
  // extra entries are null, and a std::string must not be built from a null name.
  const char* weaponClicks[GameManager::kWeaponButtons] = {"Normal", "LandMine",      "Grenade", "Through",
                                                           "Guided", "TrippleGuided", "Nuclear"};
  // The numbers in the handler names do not follow the index. The first three buttons share weapon
  // 0 and its two variants, so weapon 1 starts at index 3.
  void (GameManager::*handlers[GameManager::kWeaponButtons])() = {
      &GameManager::OnClickWeapon0, &GameManager::OnClickWeapon0_0, &GameManager::OnClickWeapon0_1,
      &GameManager::OnClickWeapon1, &GameManager::OnClickWeapon2,   &GameManager::OnClickWeapon3,
      &GameManager::OnClickWeapon4};
  for (int i = 0; i < GameManager::kWeaponButtons; ++i) {
    engine::Button* button = ButtonNode(std::string("Weapon") + weaponClicks[i], *weapons);
    button->onClick.AddListener(&game, handlers[i]);
    game.weaponIndicators[static_cast<std::size_t>(i)] = button;
    game.weaponEnables[static_cast<std::size_t>(i)] =
        world.resources().FindSprite("ui/weapon_enable" + std::to_string(i));
  }
  // The count labels follow the number of slots, which is a separate constant from the number of
  // buttons, so the two loops must not be merged.
  for (int i = 0; i < GameManager::kWeaponSlots; ++i) {
    game.weaponNums[static_cast<std::size_t>(i)] = Label("WeaponNum" + std::to_string(i), *weapons, "0");
  }
  game.weaponSelectBack = world.resources().FindSprite("ui/weapon_select_back");
  game.weaponEnableBack = world.resources().FindSprite("ui/weapon_enable_back");
  GameObject* items = Node("ItemPanel", *hud);
  for (int i = 0; i < GameManager::kItemSlots; ++i) {
    game.itemIndicators[static_cast<std::size_t>(i)] = ButtonNode("Item" + std::to_string(i), *items);
    game.itemEnables[static_cast<std::size_t>(i)] =
        world.resources().FindSprite("ui/item_enable" + std::to_string(i));
  }
  game.itemEnableBack = world.resources().FindSprite("ui/item_enable_back");
  engine::Text* desc = Label("BulletDesc", *hud);
  desc->gameObject().AddComponent<engine::Animator>(assets::BulletDescAnimator());
  game.bulletDesc = desc;
  // Just the first of these four markers starts switched on; the other three are created off,
  // which makes normal the state shown at the start.
  game.normalM_on = Node("NormalM_on", *weapons);
  game.bounceM_on = Node("BounceM_on", *weapons, false);
  game.powerM_on = Node("PowerM_on", *weapons, false);
  game.guidedM_on = Node("GuidedM_on", *weapons, false);

  // The panel starts hidden, so the button that opens it hangs on the HUD itself, while the close,
  // sound and leave buttons sit inside and appear with the panel.
  GameObject* settings = Node("SettingsPanel", *hud, false);
  game.settingsPanel = settings;
  ButtonNode("SettingsButton", *hud)->onClick.AddListener(&game, &GameManager::OnClickSettings);
  ButtonNode("SettingsClose", *settings)->onClick.AddListener(&game, &GameManager::OnClickSettingsClose);
  ButtonNode("SoundButton", *settings)->onClick.AddListener(&game, &GameManager::SetClickSound);
  ButtonNode("LeaveButton", *settings)->onClick.AddListener(ui, &UIGame::OnClickLeaveRoom);
  game.startPanel = Node("StartPanel", *hud, false);
}

// Puts the versus intro on the result canvas and gives its controller both cameras, so it can work
// with the match view and the result view alike.
void BuildIntro(engine::World& world, GameManager& game, GameObject& canvas) {
  (void)world;
  GameObject* panel = Node("MultiPlayIntroPanel", canvas);
  panel->AddComponent<engine::Animator>(assets::IntroAnimator());
  auto* intro = panel->AddComponent<MultiIntroController>();
  game.intro = intro;
  game.multiPlayIntroPanel = panel;
  // This lookup relies on BuildMatchHud having added the Canvas component to the object before
  // calling here.
  intro->gameOverCanvas = canvas.GetComponent<engine::Canvas>();
  intro->camera = game.gameoverCamera->GetComponent<engine::Camera>();
  intro->mainCamera = game.mainCamera->GetComponent<engine::Camera>();
  // Side 0 is the left player and side 1 the right. The index selects the array entries, while the
  // letters in s name the nodes of the info panel.
  for (int side = 0; side < 2; ++side) {
    const std::string s = side == 0 ? "Left" : "Right";
    GameObject* tank = ShowcaseTank("IntroTank" + std::to_string(side), *panel);
    // The tank starts hidden, and the crowns and grade icon added below hang on it, so they come
    // into view with it.
    tank->SetActive(false);
    (side == 0 ? intro->tank0 : intro->tank1) = tank;
    const auto i = static_cast<std::size_t>(side);
    intro->bigGoldCrown[i] = Node("BigGoldCrown", *tank);
    intro->smallGoldCrown[i] = Node("SmallGoldCrown", *tank);
    intro->bigSilverCrown[i] = Node("BigSilverCrown", *tank);
    intro->smallSilverCrown[i] = Node("SmallSilverCrown", *tank);
    GameObject* grade = Node("GradeIcon", *tank);
    auto* renderer = grade->AddComponent<engine::MeshRenderer>();
    renderer->SetMaterial(assets::NewMaterial("IntroGrade", engine::Color::white()));
    intro->smallGradeRenderer[i] = renderer;
    // The info panel is a child of the intro panel and not of the tank, so hiding or moving the
    // tank leaves it alone.
    GameObject* info = Node(s + "InfoPanel", *panel);
    (side == 0 ? intro->leftInfoPanel : intro->rightInfoPanel) = info;
    (side == 0 ? intro->leftName : intro->rightName) = Label(s + "Name", *info);
    (side == 0 ? intro->leftLevel : intro->rightLevel) = Label(s + "Level", *info);
    (side == 0 ? intro->leftFlag : intro->rightFlag) = Picture(s + "Flag", *info);
  }
  for (int i = 0; i < 4; ++i)
    intro->gradeSmallIcons[static_cast<std::size_t>(i)] = assets::Texture("grade_small_" + std::to_string(i));
  intro->waiting = Node("Waiting", *panel);
  // The two sides mirror each other about x = 0: the left one has its open place at -3 and its
  // closed place at -12, the right one at 3 and 12, so each travels 9 units.
  intro->openPosition = Vector3(-3, 0, 0);
  intro->closedPosition = Vector3(-12, 0, 0);
  intro->openPosition2 = Vector3(3, 0, 0);
  intro->closedPosition2 = Vector3(12, 0, 0);
}

// Builds the end-of-match view. One pair of tanks serves both windows, so they are made once here
// and each window receives pointers to the same two.
void BuildResults(GameManager& game, GameObject& canvas, engine::Canvas* uiCanvas) {
  GameObject* panel = Node("GameoverPanel", canvas, false);
  game.gameoverPanel = panel;
  // Both tanks hang on the canvas and not on the game-over panel, which is created off, so that
  // panel's state does not decide whether they show.
  GameObject* winTank = ShowcaseTank("WinTank", canvas);
  GameObject* loseTank = ShowcaseTank("LoseTank", canvas);
  game.winTank = winTank;
  game.loseTank = loseTank;
  // The machine models must be stored before the window loop below, which copies game.machines
  // into each result controller.
  for (int i = 0; i < 5; ++i) {
    game.machines[static_cast<std::size_t>(i)] = Node("Machine" + std::to_string(i), *winTank);
  }
  game.bigGoldCrown = Node("BigGoldCrown", *winTank);
  game.smallGoldCrown = Node("SmallGoldCrown", *winTank);
  game.bigSilverCrown = Node("BigSilverCrown", *winTank);
  game.smallSilverCrown = Node("SmallSilverCrown", *winTank);
  GameObject* grade = Node("GradeIcon", *winTank);
  auto* gradeRenderer = grade->AddComponent<engine::MeshRenderer>();
  gradeRenderer->SetMaterial(assets::NewMaterial("ResultGrade", engine::Color::white()));
  game.smallGradeRenderer = gradeRenderer;
  for (int i = 0; i < 4; ++i)
    game.gradeSmallIcons[static_cast<std::size_t>(i)] = assets::Texture("grade_small_" + std::to_string(i));

  engine::Camera* resultCamera = game.gameoverCamera->GetComponent<engine::Camera>();
  // The win window is built first, then the lose window, with the same children. They differ in
  // their name, the isWin flag and the GameManager field that receives them.
  for (bool isWin : {true, false}) {
    // The windows sit beside the play panel, not in it, so a match that ends during the intro still shows
    // one.
    GameObject* window = Node(isWin ? "WinWindow" : "LoseWindow", canvas, false);
    auto* result = window->AddComponent<GameOverController>();
    result->isWin = isWin;
    result->camera = resultCamera;
    result->tank = winTank;
    result->tank_lose = loseTank;
    result->score = Label("Score", *window);
    result->xp = Label("XP", *window);
    result->coin = Label("Coin", *window);
    result->doubleScore = Node("DoubleScore", *window, false);
    result->game = game.ui.get();
    result->uiCanvas = uiCanvas;
    for (const auto& machine : game.machines) result->machines.push_back(machine);
    // The buttons of both windows call the one UIGame object, through the raw pointer behind
    // game.ui, so it has to stay alive as long as the windows can be clicked.
    ButtonNode("LeaveButton", *window)->onClick.AddListener(game.ui.get(), &UIGame::OnClickLeaveRoom);
    ButtonNode("RestartButton", *window)->onClick.AddListener(game.ui.get(), &UIGame::Restart);
    ButtonNode("QuitButton", *window)->onClick.AddListener(game.ui.get(), &UIGame::Disconnect);
    (isWin ? game.winWindow : game.loseWindow) = window;
  }
  // Read by the network manager only; nothing in a match switches it on.
  game.ui->gameOverMenu = Node("GameOverMenu", canvas, false);
}

}  // namespace

void BuildMatchHud(engine::World& world, GameManager& game) {
  GameObject* uiObject = GameObject::Create("UICanvas");
  auto* uiCanvas = uiObject->AddComponent<engine::Canvas>();
  game.uiCanvas = uiCanvas;
  GameObject* resultObject = GameObject::Create("GameoverCanvas");
  auto* resultCanvas = resultObject->AddComponent<engine::Canvas>();
  // This canvas is drawn through the game-over camera, whose object BuildCameras leaves inactive.
  // What hangs on the canvas therefore depends on that camera being switched on.
  resultCanvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
  resultCanvas->worldCamera = game.gameoverCamera->GetComponent<engine::Camera>();
  game.gameoverCanvas = resultCanvas;

  BuildPlayHud(world, game, *uiObject);
  BuildIntro(world, game, *resultObject);
  BuildResults(game, *resultObject, uiCanvas);
}

}  // namespace brontel
