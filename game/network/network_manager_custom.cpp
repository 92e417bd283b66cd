#include "game/network/network_manager_custom.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "game/match/collectible.h"
#include "game/match/object_spawner.h"
#include "game/match/player.h"
#include "game/network/game_manager.h"
#include "game/network/player_extensions.h"
#include "game/network/prefs_keys.h"
#include "game/network/room_extensions.h"
#include "game/network/ui_game.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"

namespace brontel {

engine::WorldStatic<engine::Ref<NetworkManagerCustom>> NetworkManagerCustom::instance;

namespace {

net::NetworkClient& Client() {
  return net::NetworkClient::Current();
}

bool OfflineMode() {
  return engine::Prefs::Current().GetInt(PrefsKeys::networkMode, 0) == static_cast<int>(NetworkMode::Offline);
}

UserData* Profile() {
  return UserData::instance.get().get();
}

// The name the other side sees: the signed-in backend user's record, else the device profile.
std::string PublishedName() {
  engine::World& w = engine::World::Current();
  if (const auto* backendClient = w.Get<backend::BackendClient>()) {
    if (auto user = backendClient->CurrentUser(); user != nullptr && user->Has("PlayerName"))
      return user->Get("PlayerName").AsText();
  }
  UserData* profile = Profile();
  return profile != nullptr ? profile->userName() : std::string();
}

void PublishWeapons(const net::RoomPlayer& player) {
  const engine::Prefs& prefs = engine::Prefs::Current();
  auto count = [&](int slot) { return prefs.GetInt("weapon" + std::to_string(slot) + "_num", 0); };
  PlayerExtensions::SetWeapon0(player, count(0));
  PlayerExtensions::SetWeapon1(player, count(1));
  PlayerExtensions::SetWeapon2(player, count(2));
  PlayerExtensions::SetWeapon3(player, count(3));
  PlayerExtensions::SetWeapon4(player, count(4));
  PlayerExtensions::SetWeapon5(player, count(5));
}

}  // namespace

const std::vector<std::string>& NetworkManagerCustom::CallNames() {
  // The busiest first, though every one of them takes a single byte.
  static const std::vector<std::string> names = {
      "CmdShootBot",      "CmdShoot",        "AddScore",        "AddScoreKill", "RpcRespawn",
      "CmdShootLandMine", "CmdShootGrenede", "CmdShootThrough", "CmdShoot2",    "CmdTrippleShoot",
      "CmdNuclearShoot",  "RpcGameOver2",    "GiveUp",          "RPC_Start",    "AddPlayer",
      "CmdCreatePlayer",  "Instantiate",     "Pickup",          "Drop",         "Return",
      "Destroy",          "SetRespawn",
  };
  return names;
}

namespace {
// Before any client exists, so every world of the process, the manager's or not, reads the game's calls.
[[maybe_unused]] const bool kCallNamesSet = net::SetDefaultCallNames(NetworkManagerCustom::CallNames());
}  // namespace

NetworkManagerCustom::NetworkManagerCustom() {
  RegisterRpcs();
}

NetworkManagerCustom::NetworkManagerCustom(const NetworkManagerCustom& other)
    : engine::ComponentOf<NetworkManagerCustom, net::NetworkCallbacks>(other),
      offlineSceneIndex(other.offlineSceneIndex),
      onlineSceneIndex(other.onlineSceneIndex),
      maxPlayers(other.maxPlayers),
      matchPanel(other.matchPanel),
      playerPrefabs(other.playerPrefabs),
      countryCode(other.countryCode),
      bLoad(other.bLoad) {
  RegisterRpcs();
}

void NetworkManagerCustom::RegisterRpcs() {
  Rpc("AddPlayer", &NetworkManagerCustom::AddPlayerRpc);
}

void NetworkManagerCustom::OnCreated() {
  if (instance.get()) {
    // The lobby scene carries a manager on every visit; the first one stays in charge.
    engine::Object::Destroy(&gameObject());
    return;
  }
  instance = engine::Ref<NetworkManagerCustom>(this);
  engine::Object::DontDestroyOnLoad(&gameObject());

  auto* view = gameObject().GetComponent<net::NetworkView>();
  if (view == nullptr) view = gameObject().AddComponent<net::NetworkView>();
  view->SetViewId(kViewId);

  if (matchPanel) matchPanel->SetActive(false);

  net::NetworkClient& client = Client();
  // Online play goes to the room server named by the settings file ("stored settings").
  if (const auto* settings = world().Get<engine::Settings>()) {
    net::NetworkSettings& stored = client.settings();
    stored.serverAddress = settings->GetString("roomServer.host", stored.serverAddress);
    const long long port = settings->GetInt("roomServer.port", stored.serverPort);
    if (port > 0 && port <= 65535) stored.serverPort = static_cast<std::uint16_t>(port);
  }
  client.SetAutomaticallySyncScene(true);
  client.SetGameVersion(kGameVersion);
  if (UserData* profile = Profile())
    client.SetNickName(profile->userName());
  else
    engine::Debug::LogWarning("NetworkManagerCustom: no profile yet, the nickname stays unset");
}

void NetworkManagerCustom::OnDestroyed() {
  if (instance.get().get() == this) instance = engine::Ref<NetworkManagerCustom>();
}

void NetworkManagerCustom::StartMatch(NetworkMode mode) {
  net::NetworkClient& client = Client();
  switch (mode) {
    case NetworkMode::Online:
      client.ConnectUsingSettings();
      engine::Debug::Log("StartMatch ConnectUsingSettings");
      break;
    case NetworkMode::LAN: {
      const std::string address =
          engine::Prefs::Current().GetString(PrefsKeys::serverAddress, kDefaultServerAddress);
      client.ConnectToMaster(address, kLanPort, client.settings().appId);
      break;
    }
    case NetworkMode::Offline:
      client.SetOfflineMode(true);
      break;
  }
}

void NetworkManagerCustom::CreateRoom(const net::Table& properties) {
  engine::Debug::Log("CreateRoom...");
  net::RoomOptions options;
  options.isOpen = true;
  options.isVisible = true;
  options.maxPlayers = static_cast<std::uint8_t>(maxPlayers);
  // The master client destroys a leaver's objects itself, after it has dropped the flag the leaver carried.
  options.cleanupCacheOnLeave = false;
  if (!OfflineMode()) {
    std::string rank;
    if (const net::Value* value = properties.Find(RoomExtensions::kRank))
      if (const std::string* text = value->GetIf<std::string>()) rank = *text;
    options.customRoomProperties.Set(RoomExtensions::kRank, net::Value(rank));
    options.customRoomPropertiesForLobby = {RoomExtensions::kRank};
  }
  Client().CreateRoom("", options);
}

std::string NetworkManagerCustom::LevelToMatchRank(int level) {
  if (level < 4) return "E";
  if (level <= 6) return "D";
  if (level <= 10) return "C";
  if (level <= 14) return "B";
  if (level <= 18) return "A";
  if (level == 19) return "";
  return "S";
}

void NetworkManagerCustom::CreateRankedRoom() {
  UserData* profile = Profile();
  net::Table properties;
  properties.Set(RoomExtensions::kRank,
                 net::Value(LevelToMatchRank(profile != nullptr ? profile->Level() : 0)));
  CreateRoom(properties);
}

void NetworkManagerCustom::AddPlayerRpc(const net::NetworkMessageInfo& info) {
  // Only this device decides when its own values are published.
  if (!info.sender || !info.sender.isLocal()) return;
  AddPlayer();
}

void NetworkManagerCustom::AddPlayer() {
  net::NetworkClient& client = Client();
  net::Room* room = client.currentRoom();
  if (room == nullptr) {
    engine::Debug::LogWarning("AddPlayer outside a room");
    return;
  }
  const net::RoomPlayer me = client.localPlayer();
  UserData* profile = Profile();
  const int level = profile != nullptr ? profile->Level() : 0;

  if (OfflineMode()) {
    PlayerExtensions::SetTeam(me, 0);
    RoomExtensions::SetTeamColor0(room, 0);
    PlayerExtensions::SetTeamColor(me, 0);
    PlayerExtensions::SetLevel(me, level);
    PublishWeapons(me);
    RoomExtensions::SetTeamColor1(room, 1);
    return;
  }

  engine::Debug::Log("team idx:" + std::to_string(PlayerExtensions::GetTeam(me)));
  if (room->playerCount() == 1) {
    RoomExtensions::SetTeamColor0(room, 0);
    PlayerExtensions::SetTeamColor(me, 0);
    PlayerExtensions::SetTeam(me, 0);
    PlayerExtensions::SetLevel(me, level);
  } else {
    RoomExtensions::SetTeamColor1(room, 1);
    PlayerExtensions::SetTeamColor(me, 1);
    PlayerExtensions::SetLevel(me, level);
    PlayerExtensions::SetTeam(me, 1);
  }
  PlayerExtensions::SetName(me, PublishedName());
  PublishWeapons(me);
}

void NetworkManagerCustom::LoadLevel() {
  onlineSceneIndex = world().random().NextRange(kFirstMapIndex, kLastMapIndex + 1);
  StartCoroutine(LoadLevelRoutine(onlineSceneIndex));
}

engine::Routine<> NetworkManagerCustom::LoadLevelRoutine(int buildIndex) {
  co_await Client().LoadLevelAsync(buildIndex);
}

engine::GameObject* NetworkManagerCustom::GetPlayerTankObject(const net::RoomPlayer& player) const {
  if (!player) return nullptr;
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
    Player* tank = root->GetComponentInChildren<Player>(true);
    if (tank == nullptr) continue;
    const auto* view = tank->GetComponent<net::NetworkView>();
    if (view != nullptr && !view->isSceneView() && view->creatorActorNr() == player.actorNumber())
      return &tank->gameObject();
  }
  return nullptr;
}

void NetworkManagerCustom::OnConnected() {
  engine::Debug::Log("OnConnected");
}

void NetworkManagerCustom::OnConnectedToMaster() {
  net::NetworkClient& client = Client();
  if (UserData* profile = Profile()) client.SetNickName(profile->userName());
  client.JoinRandomRoom();
  engine::Debug::Log("We are now connected to the " + client.cloudRegion() + " server!");
}

void NetworkManagerCustom::OnJoinRandomFailed(short, const std::string&) {
  engine::Debug::Log("OnJoinRandomFailed...");
  CreateRankedRoom();
}

void NetworkManagerCustom::OnCreateRoomFailed(short, const std::string&) {
  engine::Debug::Log("OnCreateRoomFailed...");
  CreateRankedRoom();
}

void NetworkManagerCustom::OnJoinRoomFailed(short, const std::string&) {
  engine::Debug::Log("OnJoinRoomFailed");
  CreateRankedRoom();
}

void NetworkManagerCustom::OnCreatedRoom() {
  net::Room* room = Client().currentRoom();
  if (room == nullptr) return;
  net::Table table;
  table.Set(RoomExtensions::kScore, net::Value(std::vector<std::int32_t>{0, 0}));
  table.Set(RoomExtensions::kPoint, net::Value(std::vector<std::int32_t>{0, 0}));
  room->SetCustomProperties(table);
}

void NetworkManagerCustom::OnJoinedLobby() {
  engine::Debug::Log("OnJoinedLobby");
}

void NetworkManagerCustom::OnDisconnected(net::DisconnectCause) {
  if (GameManager* gm = GameManager::instance.get().get()) {
    UIGame* hud = gm->ui.get();
    if (hud != nullptr && hud->gameOverMenu && hud->gameOverMenu->activeSelf()) return;
  }
  if (engine::SceneManager::GetActiveScene().buildIndex != offlineSceneIndex)
    engine::Debug::Log("OnDisconnected");
}

void NetworkManagerCustom::OnJoinedRoom() {
  OnPlayerEnteredRoom(Client().localPlayer());
}

void NetworkManagerCustom::OnPlayerEnteredRoom(net::RoomPlayer player) {
  net::NetworkClient& client = Client();
  if (player.isLocal()) {
    UserData* profile = Profile();
    PlayerExtensions::SetTeamCountry(player, profile != nullptr ? profile->CountryCode() : std::string());
    AddPlayer();
  }
  net::Room* room = client.currentRoom();
  if (room == nullptr || !client.isMasterClient()) return;
  if (!OfflineMode()) {
    if (room->playerCount() == 2) {
      LoadLevel();
      engine::Debug::Log("LoadLevel...");
    }
  } else if (room->playerCount() == 1) {
    LoadLevel();
  }
}

void NetworkManagerCustom::OnPlayerLeftRoom(net::RoomPlayer player) {
  net::NetworkClient& client = Client();
  if (!client.isMasterClient()) return;
  if (engine::GameObject* tank = GetPlayerTankObject(player)) DropCarriedPickups(*tank);
  client.DestroyPlayerObjects(player);
}

void NetworkManagerCustom::DropCarriedPickups(engine::GameObject& tank) {
  net::NetworkClient& client = Client();
  const engine::Vector3 position = tank.transform().position();
  for (Collectible* pickup : tank.GetComponentsInChildren<Collectible>(true)) {
    ObjectSpawner* spawner = pickup->spawner.get();
    net::NetworkView* view = spawner != nullptr ? spawner->GetComponent<net::NetworkView>() : nullptr;
    if (view == nullptr) continue;
    // A late joiner must replay the drop, not the pick-up that came before it.
    client.RemoveRPCs(view);
    view->RPC("Drop", net::RpcTarget::AllBuffered, position);
  }
}

}  // namespace brontel
