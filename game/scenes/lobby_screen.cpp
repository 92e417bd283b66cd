/*
 * Builds the lobby's widgets in code and stores them in the fields of one LobbyManager, whose
 * member functions serve as the button handlers. BuildLobbyScreen makes the manager first, then
 * passes it through one builder per area: header, message box, panels, buttons, level-up panel and
 * tanks. Panels and the name label that the start objects already supply are adopted rather than
 * made again. Several panels are left as bare frames here and get their controllers from later
 * builders, which find them through the lobby's fields and their children by name.
 */
#include "game/scenes/lobby_screen.h"

#include <memory>
#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/menu_animation.h"
#include "game/lobby/ad_manager.h"
#include "game/lobby/asset_manager.h"
#include "game/lobby/audio_controller.h"
#include "game/lobby/audio_effector.h"
#include "game/lobby/buton_anim_controller.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/match_panel.h"
#include "game/lobby/my_gizmos.h"
#include "game/lobby/touch_panel.h"
#include "game/lobby/wifi.h"
#include "game/scenes/scene_assets.h"

namespace brontel {

namespace {

using engine::GameObject;
using engine::Transform;

// A null parent makes a root object; the AudioEffector and AssetManager below are made that way.
GameObject* Make(const std::string& objectName, Transform* parent) {
  return GameObject::Create(objectName, parent);
}

GameObject* Panel(const std::string& objectName, Transform* parent) {
  return Make(objectName, parent);
}

engine::Text* Label(const std::string& objectName, Transform* parent, std::string text = {}) {
  return Make(objectName, parent)->AddComponent<engine::Text>(std::move(text));
}

engine::Image* Picture(const std::string& objectName, Transform* parent) {
  return Make(objectName, parent)->AddComponent<engine::Image>();
}

engine::Image* Bar(const std::string& objectName, Transform* parent) {
  engine::Image* image = Picture(objectName, parent);
  // The fill amount only matters for a filled image, so the type is set along with it. At 0 the
  // bar draws nothing until a larger amount is set.
  image->type = engine::Image::Type::Filled;
  image->SetFillAmount(0.0f);
  return image;
}

engine::MenuAnimation* MenuAnimationOf(GameObject* panel) {
  auto* animation = panel->AddComponent<engine::MenuAnimation>();
  // The component sits on the same panel that it animates, so the returned pointer is good for as
  // long as that panel exists.
  animation->panel = panel;
  return animation;
}

engine::Sprite* SpriteAt(const std::string& path) {
  engine::Resources& resources = engine::World::Current().resources();
  // Looks the path up before adding it, so building the lobby again shares the sprites already
  // registered instead of adding them twice. The world's resources keep the sprite; the caller
  // only borrows it.
  if (engine::Sprite* existing = resources.FindSprite(path)) return existing;
  return resources.AddSprite(path);
}

// A button that acts at once on a press.
engine::Button* PlainButton(const std::string& objectName, Transform* parent, LobbyManager* lobby,
                            void (LobbyManager::*handler)()) {
  auto* button = Make(objectName, parent)->AddComponent<engine::Button>();
  button->onClick.AddListener(lobby, handler);
  return button;
}

// An animated lobby button: its press stores the action, the end of its "Click" clip runs it.
GameObject* AnimatedButton(const std::string& objectName, Transform* parent, LobbyManager* lobby,
                           void (LobbyManager::*handler)()) {
  // Made on the first call and shared by every animated button after that. Sharing works because
  // the controller holds only the clip; the handler is bound per button below. "Click" and
  // "EndAnimation" are plain strings, so the compiler will not notice if one is renamed here but
  // not where it is used.
  static const std::shared_ptr<engine::AnimatorController> controller =
      engine::AnimatorController::TriggeredClips(
          "LobbyButton", {engine::AnimationClip::WithEndEvent("Click", kLobbyClickSeconds, "EndAnimation")});
  GameObject* object = Make(objectName, parent);
  object->AddComponent<engine::Animator>(controller);
  object->AddComponent<ButonAnimController>();
  object->AddComponent<engine::Button>()->onClick.AddListener(lobby, handler);
  return object;
}

void BuildHeader(LobbyManager& lobby, Transform* root, const LobbyStartObjects& start) {
  GameObject* header = Make("Header", root);
  Transform* h = &header->transform();
  // A label from the start objects stays under its own parent, and only a missing one is made in
  // the header. The adopted object must carry a Text, or `lobby.name` ends up null.
  lobby.name =
      start.nameLabel != nullptr ? start.nameLabel->GetComponent<engine::Text>() : Label("NameLabel", h);
  lobby.score = Label("ScoreText", h, "0");
  lobby.LevelText = Label("LevelText", h, "1");
  lobby.CoinText = Label("CoinText", h, "0");
  lobby.DiamondText = Label("DiamondText", h, "0");
  lobby.levelBar = Bar("LevelBar", h);
  lobby.debugText = Label("DebugText", h);
}

void BuildMessagePanel(LobbyManager& lobby, Transform* root) {
  GameObject* panel = Panel("MsgPanel", root);
  Transform* p = &panel->transform();
  lobby.msgPanel = panel;
  lobby.msgDesc = Label("MsgDesc", p);
  // Bound to the panel's operations at the lobby's first frame.
  lobby.msgOK = Make("MsgOK", p)->AddComponent<engine::Button>();
  lobby.msgCancel = Make("MsgCancel", p)->AddComponent<engine::Button>();
}

void BuildPanels(LobbyManager& lobby, Transform* root, const LobbyStartObjects& start) {
  // The popup carries the reward panel of the daily-bonus and reward code; its texts are children.
  GameObject* popup = Panel("PopupPanel", root);
  lobby.popupPanel = popup;
  // BuildRewardPanel looks up these two children by name and reuses them, so a name changed here
  // must change there too. It makes the popup's other widgets itself.
  Label("Desc", &popup->transform());
  Label("ItemValue", &popup->transform());

  GameObject* settingsPanel = Panel("SettingsPanel", root);
  lobby.settingsPanel = settingsPanel;
  lobby.settingAnimManager = MenuAnimationOf(settingsPanel);

  GameObject* shop = Panel("ShopPanel", root);
  lobby.shopPanel = shop;
  // The store and coin panels are both children of the shop panel, so hiding the shop hides them
  // with it. Each has its own animation, but their close buttons share one handler.
  GameObject* store = Panel("StorePanel", &shop->transform());
  lobby.storePanel = store;
  lobby.storeAnimManager = MenuAnimationOf(store);
  PlainButton("StoreCloseBt", &store->transform(), &lobby, &LobbyManager::OnClickShopClose);
  GameObject* coins = Panel("CoinPanel", &shop->transform());
  lobby.coinPanel = coins;
  lobby.coinAnimManager = MenuAnimationOf(coins);
  lobby.coinTitle = Label("CoinTitle", &coins->transform(), "Gold");
  lobby.coinTitleImg = Picture("CoinTitleImg", &coins->transform());
  lobby.rubyTitleImg = Picture("RubyTitleImg", &coins->transform());
  PlainButton("CoinCloseBt", &coins->transform(), &lobby, &LobbyManager::OnClickShopClose);

  // These three fields prefer the panel of the start objects and fall back to an empty one under
  // `root`. Either way the field is set, so code that shows or hides the panel need not know which
  // case applied.
  lobby.loginPanel = start.loginPanel != nullptr ? start.loginPanel : Panel("LoginPanel", root);
  lobby.loadPanel = start.loadPanel != nullptr ? start.loadPanel : Panel("LoadPanel", root);
  lobby.matchPanel = start.matchPanel != nullptr ? start.matchPanel : Panel("MatchPanel", root);
  lobby.signupPanel = Panel("SignupPanel", root);
  lobby.termsPanel = Panel("TermsPanel", root);
  // Both daily panels stay empty here. BuildLobbyDailyObjects reaches them through these fields
  // and adds the controllers and widgets.
  lobby.dailyRewardPanel = Panel("DailyRewardPanel", root);
  lobby.dailyRewardPopup = Panel("DailyRewardPopup", root);

  GameObject* ranking = Panel("RankingPanel", root);
  lobby.rankingPanel = ranking;
  lobby.rankingAnimManager = MenuAnimationOf(ranking);
  // The leaderboard's row template: rank, flag, name and score of one record.
  GameObject* row = Make("RankingRow", &ranking->transform());
  // BuildRankingPanel finds the row and these children by name and points its RankingData at them.
  // A name changed on one side only would leave this child unused and produce a second one there.
  Label("Rank", &row->transform());
  Picture("Flag", &row->transform());
  Label("Name", &row->transform());
  Label("Score", &row->transform());
  // Inactive because it is a pattern for rows, not a row to be seen.
  row->SetActive(false);
  PlainButton("RankingCloseBt", &ranking->transform(), &lobby, &LobbyManager::OnRankingClose);

  GameObject* black = Make("BlackPanel", root);
  lobby.blackPanel = black;
  black->AddComponent<engine::Image>()->color = engine::Color::black();

  lobby.profile = Make("Profile", root);
  lobby.settings = Make("Settings", root);
  lobby.pcb = Make("Pcb", root);
  lobby.componets = Make("Componets", root);
  // These last two hang under the store panel, unlike the four objects above, so they appear and
  // disappear with it.
  lobby.itemPanel = Panel("ItemPanel", &store->transform());
  lobby.shieldItem = Make("ShieldItem", &store->transform());
}

void BuildButtons(LobbyManager& lobby, Transform* root) {
  GameObject* bar = Make("LobbyButtons", root);
  Transform* b = &bar->transform();
  lobby.settingsBtObj = AnimatedButton("SettingsBt", b, &lobby, &LobbyManager::OnClickSettings);
  lobby.shareBtObj = AnimatedButton("ShareBt", b, &lobby, &LobbyManager::OnClickShare);
  lobby.reviewBtObj = AnimatedButton("ReviewBt", b, &lobby, &LobbyManager::OnClickReview);
  lobby.shopBtObj = AnimatedButton("ShopBt", b, &lobby, &LobbyManager::OnClickShop);
  lobby.rubyAddBtObj = AnimatedButton("RubyAddBt", b, &lobby, &LobbyManager::OnClickRubbyShop);
  lobby.coinAddObj = AnimatedButton("CoinAddBt", b, &lobby, &LobbyManager::OnClickCoinShop);
  lobby.dailyBtObj = AnimatedButton("DailyBt", b, &lobby, &LobbyManager::OnClickDailyReward);

  // The local is kept because the lobby needs both the object and its Button, and because the
  // slider and the text below become children of it.
  GameObject* video = AnimatedButton("VideoRewardBt", b, &lobby, &LobbyManager::OnClickVideoReward);
  lobby.videoRewardBtObj = video;
  lobby.videoRewardBt = video->GetComponent<engine::Button>();
  GameObject* slider = Make("RewardTimeSlider", &video->transform());
  lobby.rewardTimeSliderBarObj = slider;
  lobby.rewardTimeBar = Bar("RewardTimeBar", &slider->transform());
  lobby.rewardTimeText = Label("RewardTimeText", &slider->transform(), "00:00");
  // The text is a sibling of the slider, not a child, so either can be shown without the other.
  GameObject* rewardText = Make("RewardText", &video->transform());
  lobby.rewardTextObj = rewardText;
  rewardText->AddComponent<engine::Text>("FREE");

  // The four buttons from here on have no field in the lobby and no animator; their handlers run
  // at the press itself.
  PlainButton("RankingBt", b, &lobby, &LobbyManager::OnClickRanking);
  PlainButton("TermsBt", b, &lobby, &LobbyManager::OnClickTerms);
  PlainButton("PrivacyBt", b, &lobby, &LobbyManager::OnClickPrivacy);
  PlainButton("LogOutBt", b, &lobby, &LobbyManager::OnClickLogOut);
}

void BuildLevelUpPanel(LobbyManager& lobby, Transform* root) {
  GameObject* panel = Panel("LevelUpPanel", root);
  Transform* p = &panel->transform();
  lobby.levelUpPanel = panel;
  lobby.levelValue = Label("LevelValue", p);
  lobby.attackValue = Label("AttackValue", p);
  lobby.hpValue = Label("HpValue", p);
  lobby.levelUpText = Label("LevelUpText", p, "LEVEL UP");
  lobby.levelIcon = Picture("LevelIcon", p);
  lobby.gradeIcon = Picture("GradeIcon", p);
  PlainButton("LevelUpCloseBt", p, &lobby, &LobbyManager::OnClickLevelUpClose);
  lobby.levelUpSfx = scene_assets::Clip("LevelUp");
  // Cleared first because the code below appends: leftover entries would shift the indices.
  // Afterwards index and picture number agree, "lobby/level_icon0" at 0 up to "lobby/level_icon4"
  // at 4.
  lobby.levelIcons.clear();
  for (int i = 0; i < 5; ++i) lobby.levelIcons.push_back(SpriteAt("lobby/level_icon" + std::to_string(i)));
  lobby.gradeIcons.clear();
  lobby.gradeSmallIcons.clear();
  // One loop fills both lists, which keeps them parallel: index 2 holds "lobby/grade_icon2" in one
  // and "lobby/grade_small2" in the other. The small ones are textures rather than sprites, as the
  // badge on the tank is drawn by a mesh renderer and not by an image.
  for (int i = 0; i < 4; ++i) {
    lobby.gradeIcons.push_back(SpriteAt("lobby/grade_icon" + std::to_string(i)));
    lobby.gradeSmallIcons.push_back(scene_assets::Texture("lobby/grade_small" + std::to_string(i)));
  }
}

void BuildTanks(LobbyManager& lobby, Transform* root) {
  lobby.tanks.clear();
  for (int i = 0; i < 2; ++i) {
    GameObject* tank = Make("LobbyTank" + std::to_string(i), root);
    // Each tank gets a material of its own, so recolouring one does not touch the other.
    tank->AddComponent<engine::MeshRenderer>(
        scene_assets::NewMaterial("LobbyTank" + std::to_string(i), engine::Color::white()));
    lobby.tanks.push_back(tank);
  }
  // The first tank is the player's: it wears the weapons in stock, a crown by level and a grade badge.
  Transform* own = &lobby.tanks[0]->transform();
  // Five models stand against six weapon slots, as the triple guided shell has none. Indices 0 to
  // 3 match the slots of the profile, but "NuclearBomb" is model 4 and weapon slot 5, so a slot
  // number cannot be used as an index here without that shift.
  static constexpr const char* kMachineNames[] = {"LandMine", "Grenade", "ThroughShell", "GuidedShell",
                                                  "NuclearBomb"};
  lobby.machines.clear();
  for (const char* machine : kMachineNames) {
    GameObject* model = Make(std::string("Machine_") + machine, own);
    model->AddComponent<engine::MeshRenderer>(scene_assets::NewMaterial(machine, engine::Color::gray()));
    lobby.machines.push_back(model);
  }
  lobby.crowns.clear();
  // Crowns are children of the player's tank and move with it; the separate "LevelCrown" below
  // hangs on the root and starts hidden.
  for (int i = 0; i < 4; ++i) {
    GameObject* crown = Make("Crown" + std::to_string(i), own);
    crown->AddComponent<engine::MeshRenderer>(
        scene_assets::NewMaterial("Crown" + std::to_string(i), engine::Color::yellow()));
    lobby.crowns.push_back(crown);
  }
  GameObject* badge = Make("SmallGrade", own);
  lobby.smallGradeRenderer = badge->AddComponent<engine::MeshRenderer>(
      scene_assets::NewMaterial("SmallGrade", engine::Color::white()));
  GameObject* levelCrown = Make("LevelCrown", root);
  levelCrown->AddComponent<engine::MeshRenderer>(
      scene_assets::NewMaterial("LevelCrown", engine::Color::yellow()));
  levelCrown->SetActive(false);
  lobby.levelCrown = levelCrown;
  // One hidden object fills both `coin` and `coinPrefab`. Anything that alters it, such as
  // activating it, therefore also alters what later copies start from.
  GameObject* coin = Make("Coin", root);
  coin->SetActive(false);
  lobby.coin = coin;
  lobby.coinPrefab = coin;
  lobby.coinTarget = &Make("CoinTarget", root)->transform();
  lobby.ac = {0.0f, 1.0f};
}

// Takes no lobby: what is made here is not stored in the lobby's fields, and only the start
// objects are needed as input.
void BuildSmallComponents(Transform* root, const LobbyStartObjects& start) {
  GameObject* ads = Make("ADManager", root);
  auto* adManager = ads->AddComponent<ADManager>();
  adManager->uiMain = start.uiMain;

  // Tests the start objects' panel, not `lobby.matchPanel`. When BuildPanels had to make a
  // substitute, that one stays without a MatchPanel, earth picture and wifi sign.
  if (start.matchPanel != nullptr) {
    auto* panel = start.matchPanel->AddComponent<MatchPanel>();
    panel->earthImg = Picture("Earth", &start.matchPanel->transform());
    for (int i = 0; i < 4; ++i) panel->sprites.push_back(SpriteAt("lobby/earth" + std::to_string(i)));
    auto* signal = Make("Wifi", &start.matchPanel->transform())->AddComponent<wifi>();
    // The image goes on the object that carries the wifi component, whereas the earth picture
    // above is a child of its panel.
    signal->wifiImg = signal->gameObject().AddComponent<engine::Image>();
    for (int i = 0; i < 4; ++i) signal->sprites.push_back(SpriteAt("lobby/wifi" + std::to_string(i)));
  }

  GameObject* ambience = Make("AudioController", root);
  ambience->AddComponent<engine::AudioSource>();
  ambience->AddComponent<AudioController>()->backSfx = scene_assets::Clip("LobbyAmbience");

  // A root object, so it does not go away with the lobby's root as the AudioController does. Both
  // are given the same clip.
  GameObject* effector = Make("AudioEffector", nullptr);
  effector->AddComponent<engine::AudioSource>();
  effector->AddComponent<AudioEffector>()->backSfx = scene_assets::Clip("LobbyAmbience");

  Make("AssetManager", nullptr)->AddComponent<AssetManager>();
  Make("TouchPanel", root)->AddComponent<TouchPanel>();
  Make("Gizmos", root)->AddComponent<MyGizmos>();
}

}  // namespace

LobbyManager* BuildLobbyScreen(Transform* parent, const LobbyStartObjects& start) {
  // Every reference is set before any of these objects wakes, as a scene file would have it.
  engine::World::CreationBatch batch(engine::World::Current());
  // The manager comes before the widgets because the buttons bind their handlers to this very
  // object and the builders write straight into its fields.
  GameObject* object = Make("LobbyManager", parent);
  object->AddComponent<engine::AudioSource>();
  auto* lobby = object->AddComponent<LobbyManager>();
  // With a null parent the pieces made under `root` become root objects themselves, and the
  // builders still work.
  Transform* root = parent;

  if (auto* cameraObject = GameObject::FindWithTag(engine::Camera::kMainCameraTag))
    lobby->camera = cameraObject->GetComponent<engine::Camera>();
  GameObject* panelCamera = Make("PanelCamera", root);
  lobby->panelCamera = panelCamera->AddComponent<engine::Camera>();
  lobby->clickSfx = scene_assets::Clip("Click");
  // May be null when the start objects have no main object; the ADManager is given the same
  // pointer.
  lobby->mainObj = start.uiMain;

  // The builders pass results to one another only through the lobby's fields. BuildTanks relies on
  // its own first loop having filled `tanks`, and BuildSmallComponents depends on none of the
  // others.
  BuildHeader(*lobby, root, start);
  BuildMessagePanel(*lobby, root);
  BuildPanels(*lobby, root, start);
  BuildButtons(*lobby, root);
  BuildLevelUpPanel(*lobby, root);
  BuildTanks(*lobby, root);
  BuildSmallComponents(root, start);
  return lobby;
}

}  // namespace brontel
