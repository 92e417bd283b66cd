#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/menu_animation.h"
#include "game/network/ui_main.h"

namespace engine {
struct Sprite;
}

namespace brontel {

// The deferred lobby button actions kept in LobbyManager::buttonType and copied into the lobby popup's
// RewardPanel::type. Plain ints, since both fields hold them as ints and -1 means none.
namespace LobbyAction {
inline constexpr int None = -1;
inline constexpr int Settings = 0;
inline constexpr int Share = 1;
inline constexpr int Review = 2;
inline constexpr int VideoReward = 3;
inline constexpr int Unused4 = 4;  // no button uses it
inline constexpr int ItemShop = 5;
inline constexpr int GemShop = 6;
inline constexpr int GoldShop = 7;
inline constexpr int DailyReward = 8;
inline constexpr int GuestIdNotice = 10;
}  // namespace LobbyAction

// The reply of the IP-geolocation service; the field names are the JSON keys. Only countryCode is used.
struct GeoCode {
  std::string As;
  std::string city;
  std::string country;
  std::string countryCode;
  std::string isp;
  std::string lat;
  std::string lon;
  std::string query;
  std::string region;
  std::string regionName;
  std::string status;
  std::string timezone;
  std::string zip;
};

// The controller of the lobby scene: lays the lobby out, shows the profile header, looks up the country,
// pushes the held stocks into the backend record, runs the physics-step duties (start-up cover, review
// reward, video-reward cool-down, matchmaking give-up), owns the message panel and is the hub the lobby
// panels reach. One per lobby scene, no static instance: it comes again with every return from a match.
class LobbyManager : public engine::ComponentOf<LobbyManager> {
 public:
  // Seconds of the video-reward cool-down and of an online search alone in an open room.
  static constexpr float kVideoRewardSeconds = 30.0f;
  static constexpr float kMatchGiveUpSeconds = 30.0f;
  static constexpr int kReviewRewardGems = 10;
  static constexpr int kKoreanLanguage = 23;

  // Profile header.
  engine::Ref<engine::Text> name;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::Text> DiamondText;

  // Message panel: one text and two buttons that both close it.
  engine::Ref<engine::GameObject> msgPanel;
  engine::Ref<engine::Text> msgDesc;
  engine::Ref<engine::Button> msgOK;
  engine::Ref<engine::Button> msgCancel;

  // The lobby popup; carries a RewardPanel.
  engine::Ref<engine::GameObject> popupPanel;

  // The lobby's panels.
  engine::Ref<engine::GameObject> settingsPanel;
  engine::Ref<engine::GameObject> storePanel;
  engine::Ref<engine::GameObject> coinPanel;
  engine::Ref<engine::GameObject> shopPanel;
  engine::Ref<engine::GameObject> loginPanel;
  engine::Ref<engine::GameObject> signupPanel;
  engine::Ref<engine::GameObject> termsPanel;
  engine::Ref<engine::GameObject> dailyRewardPanel;
  engine::Ref<engine::GameObject> dailyRewardPopup;
  engine::Ref<engine::GameObject> levelUpPanel;
  engine::Ref<engine::GameObject> rankingPanel;
  engine::Ref<engine::GameObject> loadPanel;
  engine::Ref<engine::GameObject> matchPanel;
  engine::Ref<engine::GameObject> blackPanel;

  // The animated lobby buttons (each an animator with trigger "Click" and a ButonAnimController).
  engine::Ref<engine::GameObject> shareBtObj;
  engine::Ref<engine::GameObject> reviewBtObj;
  engine::Ref<engine::GameObject> videoRewardBtObj;
  engine::Ref<engine::GameObject> settingsBtObj;
  engine::Ref<engine::GameObject> shopBtObj;
  engine::Ref<engine::GameObject> rubyAddBtObj;
  engine::Ref<engine::GameObject> coinAddObj;
  engine::Ref<engine::GameObject> dailyBtObj;

  // The video-reward button and its cool-down display.
  engine::Ref<engine::Button> videoRewardBt;
  engine::Ref<engine::GameObject> rewardTimeSliderBarObj;
  engine::Ref<engine::Image> rewardTimeBar;
  engine::Ref<engine::GameObject> rewardTextObj;
  engine::Ref<engine::Text> rewardTimeText;

  std::vector<engine::Ref<engine::GameObject>> tanks;  // the two tank models on the lobby floor
  engine::Ref<engine::Camera> camera;
  engine::AudioClipPtr clickSfx;
  engine::Ref<UIMain> mainObj;
  engine::Ref<engine::Text> debugText;

  // Level and costume widgets.
  engine::Ref<engine::Image> levelBar;
  engine::Ref<engine::GameObject> levelCrown;
  engine::AudioClipPtr levelUpSfx;
  engine::Ref<engine::Text> hpValue;
  engine::Ref<engine::Text> attackValue;
  engine::Ref<engine::Text> levelValue;
  engine::Ref<engine::Image> levelIcon;
  std::vector<engine::Sprite*> levelIcons;  // five tiers; borrowed from the world's resources
  engine::Ref<engine::Image> gradeIcon;
  std::vector<engine::Sprite*> gradeIcons;  // four grades; borrowed from the world's resources
  std::vector<engine::TexturePtr> gradeSmallIcons;
  engine::Ref<engine::MeshRenderer> smallGradeRenderer;
  std::vector<engine::Ref<engine::GameObject>> crowns;    // four
  std::vector<engine::Ref<engine::GameObject>> machines;  // five weapon models

  // Menu animations and the gold/gem shop's title.
  engine::Ref<engine::MenuAnimation> storeAnimManager;
  engine::Ref<engine::MenuAnimation> coinAnimManager;
  engine::Ref<engine::MenuAnimation> rankingAnimManager;
  engine::Ref<engine::MenuAnimation> settingAnimManager;
  engine::Ref<engine::Text> coinTitle;

  // Scene references of the layout that no operation reads.
  engine::Ref<engine::GameObject> profile;
  engine::Ref<engine::GameObject> settings;
  engine::Ref<engine::GameObject> pcb;
  engine::Ref<engine::GameObject> componets;
  engine::Ref<engine::GameObject> itemPanel;
  engine::Ref<engine::Camera> panelCamera;
  engine::Ref<engine::Text> levelUpText;
  engine::Ref<engine::GameObject> shieldItem;
  engine::Ref<engine::Image> rubyTitleImg;
  engine::Ref<engine::Image> coinTitleImg;
  // Only the coin-flight test routine reads these; `ac` samples its curve at 0..1.
  engine::Ref<engine::GameObject> coinPrefab;
  engine::Ref<engine::Transform> coinTarget;
  engine::Ref<engine::GameObject> coin;
  std::vector<float> ac;

  // Run-time state.
  int buttonType = 0;  // the pending LobbyAction; -1 none
  bool bVideoRewardDisable = false;
  float _cnt = 0.0f;  // seconds of the running video-reward cool-down
  float num = 0.0f;   // seconds spent alone in an open online room

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

  // Header and message panel.
  void processUserData();
  void processCoinData();
  void ClickSfx();
  void ShowLoginPanel();
  void SetVideoRewarDiable();
  void OnClickLogOut();
  void processMsgOK();
  void processMsgCancel();
  engine::Routine<> yesLogoutFunction();
  void LogOut();
  void OnHideGame(bool isGameShown);
  void InitCallback() {}
  void InitItemAndWeaponData();
  // Declared without a body: calling it fails to link, as nothing may call it.
  static int GetUserDefaultLCID();
  engine::Routine<> coinTest();

  // Looks the country up by IP address and stores it in the profile (host from "web.geoIpHost").
  engine::Routine<> getGeoIP();
  // Copies the positive weapon and item stocks into the profile (and so the signed-in record), then saves.
  void SaveItemAndWeaponDB();
  // The daily-bonus check of the lobby start.
  engine::Routine<> ShowDailyBonus();

  // Levels and costumes.
  void calculateLevel();
  void ShowLevelUp(int level);
  void initLevelData();
  void OnClickLevelUpClose();
  void MakeCostume();
  void reassiagnCrown();

  // Buttons: press handlers of the animated buttons, their deferred action, and the buttons that act at once.
  void OnClickSettings();
  void OnClickShare();
  void OnClickReview();
  void OnClickVideoReward();
  void OnClickShop();
  void OnClickRubbyShop();
  void OnClickCoinShop();
  void OnClickDailyReward();
  void processButton();
  void ShowRewardedAd();
  void OnClickTerms();
  void OnClickPrivacy();
  void OnClickRanking();
  void OnRankingClose();
  void OnClickShopClose();
  void OnClickSignup();
  void RateApp();

 private:
  // Press of an animated button: optional click, code stored, relay pointed here, "Click" fired.
  void PressButton(const engine::Ref<engine::GameObject>& button, int code, bool click);
  void PlayOnOwnSource(const engine::AudioClipPtr& clip);
  bool Korean() const;
};

}  // namespace brontel
