#include "game/lobby/lobby_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "game/lobby/geo_code.h"
#include "game/lobby/language.h"
#include "game/network/network_mode.h"
#include "game/network/prefs_keys.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/user.h"
#include "services/net/network_client.h"
#include "services/net/room.h"
#include "services/web/http_client.h"

namespace brontel {

using engine::Vector3;

namespace {

constexpr const char* kVideoRewardKey = "VIDEO_REWARD";
constexpr const char* kReviewKey = "REVIEW";
constexpr const char* kRecordNameField = "PlayerName";

// Where the two lobby tanks stand: fractions of the screen and depth from the lobby camera.
constexpr float kTankScreenY = 0.336f;
constexpr float kOwnTankScreenX = 0.16f;
constexpr float kOwnTankDepth = 6.2f;
constexpr float kOtherTankScreenX = 0.84f;
constexpr float kOtherTankDepth = 8.5f;
constexpr float kCoinFlightSeconds = 2.0f;
constexpr long long kMaxTimeoutMs = 120000;

UserData* Profile() {
  return UserData::instance.get().get();
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

backend::BackendClient* Backend(engine::World& w) {
  return w.Get<backend::BackendClient>();
}

// The device's HTTP client, made on first use; its time-outs may be set in the settings.
web::HttpClient& HttpClientOf(engine::World& w) {
  if (auto* client = w.Get<web::HttpClient>()) return *client;
  web::HttpClientConfig config;
  if (const auto* settings = w.Get<engine::Settings>()) {
    // A time-out of 0 or less would wait without end: such a value keeps the default.
    const long long connectMs = settings->GetInt("web.connectTimeoutMs", config.connectTimeoutMs);
    const long long readMs = settings->GetInt("web.readTimeoutMs", config.readTimeoutMs);
    if (connectMs > 0 && connectMs <= kMaxTimeoutMs) config.connectTimeoutMs = static_cast<int>(connectMs);
    if (readMs > 0 && readMs <= kMaxTimeoutMs) config.readTimeoutMs = static_cast<int>(readMs);
  }
  engine::World* target = &w;
  return w.Emplace<web::HttpClient>([target](std::function<void()> fn) { target->Post(std::move(fn)); },
                                    config);
}

}  // namespace

void LobbyManager::OnCreated() {
  engine::World& w = world();
  w.device().SetSleepTimeout(engine::kNeverSleep);
  if (camera) {
    const float width = static_cast<float>(camera->pixelWidth());
    const float height = static_cast<float>(camera->pixelHeight());
    if (!tanks.empty() && tanks[0])
      tanks[0]->transform().SetPosition(
          camera->ScreenToWorldPoint(Vector3(kOwnTankScreenX * width, kTankScreenY * height, kOwnTankDepth)));
    if (tanks.size() > 1 && tanks[1])
      tanks[1]->transform().SetPosition(camera->ScreenToWorldPoint(
          Vector3(kOtherTankScreenX * width, kTankScreenY * height, kOtherTankDepth)));
  }
  for (const engine::Ref<engine::GameObject>* panel :
       {&popupPanel, &settingsPanel, &storePanel, &loginPanel, &signupPanel, &termsPanel, &coinPanel,
        &dailyRewardPanel, &dailyRewardPopup, &rewardTimeSliderBarObj, &levelUpPanel, &rankingPanel})
    SetActive(*panel, false);
}

void LobbyManager::OnFirstFrame() {
  SetActive(msgPanel, false);
  SetActive(shopPanel, false);
  SetActive(loadPanel, false);
  if (msgOK) msgOK->onClick.AddListener(this, &LobbyManager::processMsgOK);
  if (msgCancel) msgCancel->onClick.AddListener(this, &LobbyManager::processMsgCancel);
  InitItemAndWeaponData();
  processUserData();
  MakeCostume();
  world().prefs().SetInt(kVideoRewardKey, 0);
  StartCoroutine(ShowDailyBonus());
  SaveItemAndWeaponDB();
}

void LobbyManager::processUserData() {
  calculateLevel();
  if (UserData* profileData = Profile()) {
    SetText(LevelText, std::to_string(profileData->Level()));
    SetText(DiamondText, std::to_string(profileData->Diamond()));
    SetText(CoinText, std::to_string(profileData->Coin()));
    SetText(score, std::to_string(profileData->Score()));
    std::string shown = profileData->userName();
    // A signed-in record without a name (made before names were merged in) shows the device's name.
    if (auto* client = Backend(world()); client != nullptr && client->IsSignedIn()) {
      const std::shared_ptr<backend::User> user = client->CurrentUser();
      if (user->Has(kRecordNameField)) shown = user->Get(kRecordNameField).AsText();
    }
    SetText(name, shown);
  }
  StartCoroutine(getGeoIP());
  MakeCostume();
}

void LobbyManager::processCoinData() {
  UserData* profileData = Profile();
  if (profileData == nullptr) return;
  SetText(DiamondText, std::to_string(profileData->Diamond()));
  SetText(CoinText, std::to_string(profileData->Coin()));
}

void LobbyManager::PlayOnOwnSource(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  auto* source = GetComponent<engine::AudioSource>();
  if (source == nullptr) source = gameObject().AddComponent<engine::AudioSource>();
  source->PlayOneShot(clip);
}

void LobbyManager::ClickSfx() {
  UserData* profileData = Profile();
  if (profileData != nullptr && profileData->SFX() == 1) PlayOnOwnSource(clickSfx);
}

void LobbyManager::ShowLoginPanel() {
  SetActive(loginPanel, true);
}

void LobbyManager::SetVideoRewarDiable() {
  if (videoRewardBt) videoRewardBt->interactable = false;
  SetActive(rewardTextObj, false);
  SetActive(rewardTimeSliderBarObj, true);
  bVideoRewardDisable = true;
  processCoinData();
}

void LobbyManager::OnClickLogOut() {
  ClickSfx();
  SetText(msgDesc, KoreanShown() ? "로그아웃 하시겠습니까?" : "Are you sure you want to Log out?");
  SetActive(msgPanel, true);
}

void LobbyManager::processMsgOK() {
  ClickSfx();
  SetActive(msgPanel, false);
}

void LobbyManager::processMsgCancel() {
  ClickSfx();
  SetActive(msgPanel, false);
}

engine::Routine<> LobbyManager::yesLogoutFunction() {
  backend::BackendClient* client = Backend(world());
  if (client == nullptr) co_return;
  // Shared with the completion, which may outlive this routine.
  auto finished = std::make_shared<bool>(false);
  client->LogOut([finished](const std::optional<backend::Error>&) { *finished = true; });
  while (!*finished) co_await engine::NextFrame();
  engine::Prefs& prefs = world().prefs();
  prefs.SetString("ACCESS_TOKEN_ID", "");
  prefs.SetString("ACCESS_TOKEN", "");
  prefs.SetString("ACCESS_TOKEN_TIME", "");
  co_await engine::SceneManager::LoadSceneAsync("Intro");
}

void LobbyManager::LogOut() {
  if (backend::BackendClient* client = Backend(world())) client->LogOut({});
}

void LobbyManager::OnHideGame(bool isGameShown) {
  engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void LobbyManager::InitItemAndWeaponData() {
  engine::Prefs& prefs = world().prefs();
  for (int slot = 0; slot < UserData::kWeaponSlots; ++slot)
    (void)prefs.GetInt("weapon" + std::to_string(slot) + "_num", 0);
}

engine::Routine<> LobbyManager::coinTest() {
  if (!coinPrefab || !coinTarget || !camera) co_return;
  const Vector3 from = camera->ScreenToWorldPoint(Vector3(100.0f, 100.0f, 6.0f));
  engine::GameObject* flying = engine::Object::Instantiate(coinPrefab.get(), nullptr);
  coin = flying;
  flying->SetActive(true);
  for (float t = 0.0f; t < kCoinFlightSeconds; t += engine::Time::deltaTime()) {
    if (!coin || !coinTarget) co_return;
    const float s = t / kCoinFlightSeconds;
    // The curve's samples shape the flight; without them it is a straight line.
    float shaped = s;
    if (ac.size() > 1) {
      const float at = s * static_cast<float>(ac.size() - 1);
      const std::size_t i = static_cast<std::size_t>(at);
      const float frac = at - static_cast<float>(i);
      shaped = i + 1 < ac.size() ? ac[i] + (ac[i + 1] - ac[i]) * frac : ac.back();
    }
    coin->transform().SetPosition(Vector3::Lerp(from, coinTarget->position(), shaped));
    co_await engine::NextFrame();
  }
}

engine::Routine<> LobbyManager::getGeoIP() {
  engine::World& w = world();
  const auto* config = w.Get<engine::Settings>();
  const std::string host = config != nullptr ? config->GetString(kGeoIpHostKey) : std::string();
  if (host.empty()) {
    engine::Debug::LogWarning(std::string("LobbyManager: the setting ") + kGeoIpHostKey +
                              " is missing; the country is not looked up");
    co_return;
  }
  // No time-out of its own: the HTTP client's connect and read time-outs end a silent host.
  std::shared_ptr<web::HttpRequest> request = HttpClientOf(w).Get("http://" + host + "/json");
  while (!request->isDone()) co_await engine::NextFrame();
  if (!request->Succeeded()) {
    engine::Debug::LogWarning("LobbyManager: the geo-IP lookup failed: " + request->error());
    co_return;
  }
  // Numbers in the reply (the coordinates) are read as their JSON spelling.
  web::JsonResult<GeoCode> reply = web::JsonReader::Read<GeoCode>(request->text());
  if (!reply) {
    engine::Debug::LogWarning("LobbyManager: the geo-IP reply is not a location: " + reply.error);
    co_return;
  }
  const GeoCode& code = *reply.value;
  if (UserData* profileData = Profile()) profileData->CountryCode(code.countryCode);
}

void LobbyManager::SaveItemAndWeaponDB() {
  UserData* profileData = Profile();
  if (profileData == nullptr) return;
  engine::Prefs& prefs = world().prefs();
  int weapons[UserData::kWeaponSlots];
  int items[UserData::kItemSlots];
  for (int slot = 0; slot < UserData::kWeaponSlots; ++slot)
    weapons[slot] = prefs.GetInt("weapon" + std::to_string(slot) + "_num", 0);
  for (int slot = 0; slot < UserData::kItemSlots; ++slot)
    items[slot] = prefs.GetInt("item" + std::to_string(slot), 0);
  for (int slot = 0; slot < UserData::kWeaponSlots; ++slot)
    if (weapons[slot] > 0) profileData->SetWeaponStock(slot, weapons[slot]);
  for (int slot = 0; slot < UserData::kItemSlots; ++slot)
    if (items[slot] > 0) profileData->SetItemStock(slot, items[slot]);
  profileData->SaveDB();
}

void LobbyManager::OnPhysicsStep() {
  engine::World& w = world();
  engine::Prefs& prefs = w.prefs();
  UserData* profileData = Profile();
  const float step = engine::Time::fixedDeltaTime();

  if (profileData != nullptr && profileData->backendInit) SetActive(blackPanel, false);

  if (prefs.GetInt(kReviewKey, 0) == 1) {
    prefs.SetInt(kReviewKey, 0);
    if (profileData != nullptr) {
      profileData->Diamond(profileData->Diamond() + kReviewRewardGems);
      SetActive(reviewBtObj, false);
      processCoinData();
    }
  }

  if (bVideoRewardDisable) {
    if (static_cast<int>(_cnt) > static_cast<int>(kVideoRewardSeconds)) {
      if (videoRewardBt) videoRewardBt->interactable = true;
      prefs.SetInt(kVideoRewardKey, 0);
      SetActive(rewardTimeSliderBarObj, false);
      SetActive(rewardTextObj, true);
      _cnt = 0.0f;
      bVideoRewardDisable = false;
    } else {
      _cnt += step;
      const int seconds = static_cast<int>(_cnt);
      SetText(rewardTimeText, (_cnt < 10.0f ? "00:0" : "00:") + std::to_string(seconds));
      if (rewardTimeBar) rewardTimeBar->SetFillAmount(_cnt / kVideoRewardSeconds);
    }
  }

  if (prefs.GetInt(PrefsKeys::networkMode, 0) == static_cast<int>(NetworkMode::Offline)) return;
  net::NetworkClient& client = net::NetworkClient::Of(w);
  net::Room* room = client.currentRoom();
  if (room == nullptr || room->playerCount() > 1 || !room->isOpen()) return;
  num += step;
  if (num <= kMatchGiveUpSeconds) return;
  num = 0.0f;
  SetActive(matchPanel, false);
  SetActive(msgPanel, true);
  SetText(msgDesc, KoreanShown() ? "매칭에 실패했습니다. 잠시후에 사용해 주시길 바랍니다"
                                 : "Matching failed. Please use it after a while");
  if (mainObj) mainObj->bMultiPressed = false;
  room->SetIsOpen(false);
  client.Disconnect();
}

void LobbyManager::OnDestroyed() {
  // The headless engine keeps no unloadable assets; the log line marks the lobby's end.
  engine::Debug::Log("LobbyManager: destroyed");
}

}  // namespace brontel
