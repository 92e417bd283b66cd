/*
 * Runs a match on one device, from scene setup to the result window. OnFirstFrame sets up the
 * network view, creates the tank and bots and, offline, starts the match at once; in a room,
 * OnUpdate waits for the second player before calling initGame. The start signal goes from
 * StartBotAndPlayer on the master client to RPC_Start, which raises gameStart. Points go into the
 * room through AddScore, and IsGameOver reads them back from there. Respawn and result window each
 * run as a coroutine behind a flag, so repeated calls do not stack up.
 */
#include "game/network/game_manager.h"

#include <charconv>
#include <string>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/match/bot_spawner.h"
#include "game/match/player.h"
#include "game/match/top_down_camera.h"
#include "game/network/multi_intro_controller.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"
#include "game/network/show.h"
#include "game/network/ui_game.h"
#include "game/profile/user_data.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"

namespace brontel {

engine::WorldStatic<engine::Ref<GameManager>> GameManager::instance;

namespace {

// Looked up on each call rather than stored, because the client belongs to whichever world is
// current.
net::NetworkClient& Client() {
  return net::NetworkClient::Of(engine::World::Current());
}

}  // namespace

GameManager::GameManager() {
  // StartBotAndPlayer sends the signal under this name, so the two strings must stay equal.
  Rpc("RPC_Start", &GameManager::RPC_Start);
}

bool GameManager::Offline() {
  // A missing preference reads as 0, which counts as networked play; only 2 means offline.
  return engine::Prefs::Current().GetInt("VX_networkMode", 0) == 2;
}

void GameManager::OnCreated() {
  instance = this;
  Show(indicatorImg, false);
  ShowObjectOf(startNum, false);
  world().device().SetSleepTimeout(engine::kNeverSleep);
}

void GameManager::OnFirstFrame() {
  world().device().SetSleepTimeout(engine::kNeverSleep);
  // Reuses a view already on the object. It must be stored in networkView before InitItemIndicator
  // runs below, which reads ammo counts through it.
  auto* view = gameObject().GetComponent<net::NetworkView>();
  if (view == nullptr) view = gameObject().AddComponent<net::NetworkView>();
  view->SetViewId(kViewId);
  networkView = view;
  engine::Debug::Log("GameManager Start");
  createPlayer();
  if (Offline()) {
    ShowObjectOf(countImg, false);
    // Offline there is no second player to wait for, so setup and start signal run directly,
    // without the network.
    initGame();
    RPC_Start();
  } else {
    ShowObjectOf(countImg, false);
  }
  Show(settingsPanel, false);
  Show(startPanel, Offline());
  world().prefs().SetInt("SELECT_WEAPON", 0);
  // The profile's setting wins over the stored preference. A value of 1 shows the fixed sticks,
  // any other value the floating pair.
  const int joystick =
      UserData::instance ? UserData::instance->Joystick() : world().prefs().GetInt("Joystick", 0);
  if (joystick == 1) {
    Show(fixedPanel, true);
    Show(leftFloatingPanel, false);
    Show(rightFloatingPanel, false);
  } else {
    Show(fixedPanel, false);
    Show(leftFloatingPanel, true);
    Show(rightFloatingPanel, true);
  }
  InitItemIndicator();
}

void GameManager::OnUpdate() {
  // bToggle makes this a one-time step: it is raised before initGame, so later frames stop here.
  // Offline play has already been set up in OnFirstFrame.
  if (bToggle || Offline()) return;
  net::NetworkClient& client = Client();
  // inRoom is tested first because currentRoom is dereferenced right after it.
  if (!client.inRoom() || client.currentRoom()->playerCount() != 2) return;
  bToggle = true;
  initGame();
  if (intro) intro->StartAnimator();
}

void GameManager::OnDestroyed() {
  engine::Debug::Log("End Game");
  // The manager of a newly loaded scene may have registered itself already; its entry must then
  // stay.
  if (instance.get().get() == this) instance = nullptr;
}

void GameManager::createPlayer() {
  net::NetworkClient& client = Client();
  net::RoomPlayer local = client.localPlayer();
  // The master client gets team 0 and spawn point 0, the other device team 1 and spawn point 4,
  // the first of each team's four.
  const int team = client.isMasterClient() ? 0 : 1;
  PlayerExtensions::SetTeam(local, team);

  int index = 0;
  const std::string active = world().prefs().GetString("VX_activeTank", "0");
  if (std::from_chars(active.data(), active.data() + active.size(), index).ec != std::errc()) {
    index = 0;  // a damaged preference falls back to the first tank
  }
  const std::size_t spawnIndex = static_cast<std::size_t>(team) * 4;
  // from_chars accepts a minus sign, so a stored "-1" parses without error and has to be stopped
  // here, before it becomes a huge unsigned index.
  if (index < 0 || static_cast<std::size_t>(index) >= playerPrefabs.size() || spawnIndex >= spawns.size() ||
      !spawns[spawnIndex]) {
    engine::Debug::LogError("GameManager: tank template or spawn point missing from the scene");
    return;
  }
  engine::Transform& spawn = *spawns[spawnIndex];

  engine::Quaternion rotation = engine::Quaternion::identity();
  const int color = PlayerExtensions::GetTeamColor(local);
  if (color == 0 || color == 1) rotation = engine::Quaternion::Euler(0.0f, -90.0f, 0.0f);
  if (color == 2 || color == 3) rotation = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);

  engine::GameObject* tank =
      client.Instantiate(playerPrefabs[static_cast<std::size_t>(index)], spawn.position(), rotation, 0);
  if (tank == nullptr) {
    engine::Debug::LogError("GameManager: could not create the tank " +
                            playerPrefabs[static_cast<std::size_t>(index)]);
    return;
  }
  auto* view = tank->GetComponent<net::NetworkView>();
  Player* player = tank->GetComponent<Player>();
  // A template without a Player component still gets its health, position and bots; only the
  // player-specific steps are skipped.
  if (player != nullptr) {
    player->initNetworkView();
    player->maxHealth = 100;
  }
  PlayerExtensions::SetHealth(view, 100);
  tank->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
  if (player != nullptr) player->initMainCamera2(tank->GetComponent<engine::Animator>(), team * 4);

  ShowObjectOf(leftFlagSprite, false);
  ShowObjectOf(rightFlagSprite, false);
  if (player != nullptr) player->isMy = true;
  auto* spawner = GetComponent<BotSpawner>();
  if (Offline()) {
    tank->SetTag("My");
    if (spawner != nullptr) spawner->createBotOffline();
  } else if (spawner != nullptr) {
    spawner->createBot(team);
  }
}

void GameManager::initGame() {
  Show(mainCamera, false);
  Show(gameoverCamera, true);
  Show(gameoverPanel, false);
  Show(multiPlayIntroPanel, true);
  Show(winTank, false);
  Show(loseTank, false);
  if (gameoverCanvas) gameoverCanvas->sortingOrder = 1;
  if (uiCanvas) uiCanvas->sortingOrder = 4;
  InitItemIndicator();
}

void GameManager::RPC_Start() {
  gameStart = true;
  ShowObjectOf(startNum, false);
}

void GameManager::StartBotAndPlayer() {
  // Only the master client sends, so the room gets one signal instead of one from each device.
  // networkView is empty until OnFirstFrame has run.
  if (!Client().isMasterClient() || !networkView) return;
  networkView->RPC("RPC_Start", net::RpcTarget::All);
}

// Swaps the two panels that initGame set the other way round.
void GameManager::StartGame() {
  Show(multiPlayIntroPanel, false);
  Show(gameoverPanel, true);
}

void GameManager::SetStart() {
  bStart = true;
}

// In TDM a kill is worth 1 and a capture 0; in CTF a kill is worth 1 and a capture 10. A value of
// 0 never reaches the room.
void GameManager::AddScore(ScoreType scoreType, int teamIndex) {
  int value = 0;
  if (gameMode == GameMode::TDM) value = scoreType == ScoreType::Kill ? 1 : 0;
  if (gameMode == GameMode::CTF) value = scoreType == ScoreType::Kill ? 1 : 10;
  if (value == 0) return;
  RoomExtensions::AddScore(Client().currentRoom(), teamIndex, value, true);
}

bool GameManager::IsGameOver() {
  // Replaces the field's initial 30, so the limit is 12 from the first call on.
  maxScore = kWinScore;
  const std::vector<std::int32_t>* score = RoomExtensions::FindScore(Client().currentRoom());
  // Until the room holds a score for both teams the match counts as running. Scores of 12 and 3
  // end it, 11 and 11 do not.
  if (score == nullptr || score->size() < 2) return false;
  return (*score)[0] >= maxScore || (*score)[1] >= maxScore;
}

engine::Vector3 GameManager::GetSpawnPosition(int colorIdx) {
  const int r = world().random().NextRange(0, 4);
  // Team 1 with r = 2 gives spawn point 6, within that team's range 4 to 7. An index without a
  // spawn point is logged and yields a default vector.
  const long index = static_cast<long>(colorIdx) * 4 + r;
  if (index < 0 || static_cast<std::size_t>(index) >= spawns.size() ||
      !spawns[static_cast<std::size_t>(index)]) {
    engine::Debug::LogError("GameManager: no spawn point " + std::to_string(index));
    return {};
  }
  return spawns[static_cast<std::size_t>(index)]->position();
}

void GameManager::DisplayDeath(bool skipAd) {
  (void)skipAd;
  // One countdown at a time: a second would send a second revival toggle, which kills the tank again.
  if (countingDown_) return;
  StartCoroutine(SpawnRoutine());
}

engine::Routine<> GameManager::SpawnRoutine() {
  countingDown_ = true;
  respawnTime = 3;
  const float target = world().time().time() + static_cast<float>(respawnTime);
  // The end time is fixed once and the remainder recomputed each frame, so uneven frame lengths do
  // not add up to an error in the countdown.
  while (target - world().time().time() > 0.0f) {
    if (ui) ui->SetSpawnDelay(target - world().time().time());
    co_await engine::NextFrame();
  }
  // Lowered before CmdRespawn, so a death straight after the respawn can start a new countdown.
  countingDown_ = false;
  if (ui) ui->DisableDeath();
  if (localPlayer) localPlayer->CmdRespawn();
}

void GameManager::DisplayGameOver2(int isWin) {
  // Every device that saw the lethal hit reports the end: only the first report brings up the window.
  if (resultShown_) return;
  resultShown_ = true;
  if (localPlayer) {
    if (auto* camera = dynamic_cast<TopDownCamera*>(localPlayer->camTopDown.get())) camera->HideMask(true);
  }
  StartCoroutine(ResultRoutine(isWin));
}

engine::Routine<> GameManager::ResultRoutine(int isWin) {
  co_await engine::WaitForSeconds(kResultDelaySeconds);
  // Checked after the wait, as the HUD may have gone during that second.
  if (ui) ui->ShowVictory2(isWin);
}

engine::Camera* GameManager::getMainCamera() const {
  return mainCamera ? mainCamera->GetComponent<engine::Camera>() : nullptr;
}

void GameManager::OnClickSettings() {
  Show(settingsPanel, true);
  bPause = true;
}

void GameManager::OnClickSettingsClose() {
  Show(settingsPanel, false);
  bPause = false;
  Show(playerObj, true);
}

void GameManager::SetPlayerNetworkView(net::NetworkView* view) {
  (void)view;
}
void GameManager::SetTeamColorRev() {}
void GameManager::SetScorePanel(int teamIndex) {
  (void)teamIndex;
}
void GameManager::RpcSetScoreColor() {}

}  // namespace brontel
