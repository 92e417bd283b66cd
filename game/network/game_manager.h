#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/joystick.h"
#include "engine/math/vector3.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "game/network/match_types.h"
#include "game/network/team.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_view.h"

namespace brontel {

class Player;
class UIGame;
class MultiIntroController;

// The match controller of a map scene, one per map scene, reached through `instance`. Creates the local tank
// and this device's bots, carries the start signal, keeps the room score (first side to 12 wins), runs the
// local tank's respawn countdown and brings up the result window. Also holds the scene references the tanks,
// bots, projectiles and HUD read, and the weapon and item selection of the local player
// (game_manager_weapons.cpp). A scene object, never copied: `localPlayer` may name the tank type before it
// is complete.
class GameManager : public net::NetworkBehaviour {
 public:
  static constexpr int kViewId = 1974;
  static constexpr int kWinScore = 12;
  static constexpr float kRespawnSeconds = 3.0f;
  static constexpr float kResultDelaySeconds = 1.0f;
  static constexpr int kWeaponButtons = 7;
  static constexpr int kWeaponSlots = 6;
  static constexpr int kItemSlots = 4;

  static engine::WorldStatic<engine::Ref<GameManager>> instance;

  GameManager();

  // --- Match flow ---
  engine::Ref<Player> localPlayer;
  GameMode gameMode = GameMode::TDM;
  engine::Ref<UIGame> ui;
  std::vector<Team> teams;
  int maxScore = 30;
  int respawnTime = 3;
  bool friendlyFire = false;
  std::vector<engine::Ref<engine::Transform>> spawns;  // team t owns 4t .. 4t + 3
  std::vector<engine::MaterialPtr> teamMaterials;
  std::vector<std::string> playerPrefabs;  // template names, by active tank index
  std::array<engine::Ref<engine::GameObject>, 4> enemys;
  bool bStart = false;
  bool gameStart = false;
  bool gameOver = false;
  bool bPause = false;
  engine::Ref<engine::GameObject> playerObj;
  engine::Ref<net::NetworkView> networkView;
  engine::Ref<MultiIntroController> intro;
  bool bToggle = false;

  engine::Ref<engine::Text> startNum;
  engine::Ref<engine::Image> countImg;
  engine::Ref<engine::GameObject> indicatorImg;
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::GameObject> startPanel;
  engine::Ref<engine::GameObject> fixedPanel;
  engine::Ref<engine::GameObject> leftFloatingPanel;
  engine::Ref<engine::GameObject> rightFloatingPanel;
  engine::Ref<engine::Joystick> moveJoyStick;
  engine::Ref<engine::Joystick> fireJoyStick;
  engine::Ref<engine::Joystick> moveFloatingJoyStick;
  engine::Ref<engine::Joystick> fireFloatingJoyStick;
  engine::Ref<engine::Image> leftFlagSprite;
  engine::Ref<engine::Image> rightFlagSprite;
  engine::Ref<engine::GameObject> mainCamera;
  engine::Ref<engine::GameObject> gameoverCamera;
  engine::Ref<engine::Canvas> gameoverCanvas;
  engine::Ref<engine::Canvas> uiCanvas;
  engine::Ref<engine::GameObject> multiPlayIntroPanel;
  engine::Ref<engine::GameObject> gameoverPanel;
  engine::Ref<engine::GameObject> winTank;
  engine::Ref<engine::GameObject> loseTank;
  engine::Ref<engine::GameObject> winWindow;
  engine::Ref<engine::GameObject> loseWindow;
  engine::AudioClipPtr winMusic;
  engine::AudioClipPtr loseMusic;
  engine::Ref<engine::Text> scoreValue;
  engine::Ref<engine::Text> coinValue;
  engine::Ref<engine::Text> leftScore;
  engine::Ref<engine::Text> rightScore;
  engine::Ref<engine::Slider> leftVsSlider;
  engine::Ref<engine::Slider> rightVsSlider;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDestroyed() override;

  void createPlayer();
  void initGame();
  void RPC_Start();
  void StartBotAndPlayer();
  void StartGame();
  void SetStart();
  void AddScore(ScoreType scoreType, int teamIndex);
  bool IsGameOver();
  // A random one of the four spawn points of team `colorIdx`.
  engine::Vector3 GetSpawnPosition(int colorIdx);
  void DisplayDeath(bool skipAd);
  // The match is over; the result window follows 1 s later, once per match however often this is called.
  void DisplayGameOver2(int isWin);
  engine::Camera* getMainCamera() const;
  void OnClickSettings();
  void OnClickSettingsClose();
  void SetPlayerNetworkView(net::NetworkView* view);
  void SetTeamColorRev();
  void SetScorePanel(int teamIndex);
  void RpcSetScoreColor();

  engine::Routine<> SpawnRoutine();

  // --- Weapon and item selection (game_manager_weapons.cpp) ---
  bool bGuided = false;
  bool bGrenade = false;
  bool bLandMine = false;
  bool bTrippleGuided = false;
  bool bNuclear = false;
  bool bThrough = false;
  std::array<engine::Ref<engine::Button>, kWeaponButtons> weaponIndicators;
  std::array<engine::Ref<engine::Text>, kWeaponSlots> weaponNums;
  engine::Sprite* weaponSelectBack = nullptr;  // sprites are owned by the world's resources
  engine::Sprite* weaponEnableBack = nullptr;
  std::array<engine::Sprite*, kWeaponButtons> weaponEnables{};
  std::array<engine::Ref<engine::Button>, kItemSlots> itemIndicators;
  engine::Sprite* itemEnableBack = nullptr;
  std::array<engine::Sprite*, kItemSlots> itemEnables{};
  engine::Ref<engine::Text> bulletDesc;
  engine::Ref<engine::GameObject> normalM_on;
  engine::Ref<engine::GameObject> bounceM_on;
  engine::Ref<engine::GameObject> powerM_on;
  engine::Ref<engine::GameObject> guidedM_on;
  engine::AudioClipPtr clickSfx;
  engine::AudioClipPtr weaponClickSfx;
  engine::AudioClipPtr thunderSfx;
  engine::AudioClipPtr readySfx;
  engine::AudioClipPtr rainSfx;
  engine::AudioClipPtr winSfx;
  engine::AudioClipPtr loseSfx;
  engine::AudioClipPtr coinPickSfx;
  std::string coinPrefab;  // template name
  engine::Ref<engine::GameObject> destination;
  engine::Ease easeType = engine::Ease::Linear;
  float time = 1.0f;
  engine::Ref<engine::GameObject> bigGoldCrown;
  engine::Ref<engine::GameObject> smallGoldCrown;
  engine::Ref<engine::GameObject> bigSilverCrown;
  engine::Ref<engine::GameObject> smallSilverCrown;
  std::array<engine::TexturePtr, 4> gradeSmallIcons;
  engine::Ref<engine::MeshRenderer> smallGradeRenderer;
  std::array<engine::Ref<engine::GameObject>, 5> machines;

  void OnClickWeapon0();
  void OnClickWeapon0_0();
  void OnClickWeapon0_1();
  void OnClickWeapon1();
  void OnClickWeapon2();
  void OnClickWeapon3();
  void OnClickWeapon4();
  void selectProcss(int index);
  int Bullet(int index) const;
  void SetWeapon(int index, int num);
  int Item(int index) const;
  void SetItem(int index, int value);
  void InitItemIndicator();
  void SetBulletDesc(int type);
  void SetAmmo(int index);
  void initItemAndWeaponData();
  void SetClickSound();
  void StartIntroSfx();
  void StartReadySfx();
  void PlayRainSfx();
  void WinSfx();
  void LoseSfx();
  void processCoinAnim(engine::Transform* origin);
  void MakeCostume();

  // Whether the result window of this match has been scheduled (a repeated game-over call does nothing).
  bool resultShown() const { return resultShown_; }

 private:
  engine::Routine<> ResultRoutine(int isWin);
  void SelectWeapon(WeaponSelect weapon);
  void ClearWeaponFlags();
  void PlayOnce(const engine::AudioClipPtr& clip);
  static bool SfxOn();
  static bool Offline();

  bool resultShown_ = false;
  bool countingDown_ = false;
};

}  // namespace brontel
