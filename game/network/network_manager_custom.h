#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "game/network/network_mode.h"
#include "services/net/network_behaviour.h"
#include "services/net/room_player.h"
#include "services/net/value.h"

namespace brontel {

// Turns a start request of the lobby into a match: connects the networking service in the chosen mode, joins
// a random room or creates one, publishes the local member's values, has the master client load a random map
// once the room is full, and cleans up after a member who leaves. One instance per device, kept across scene
// loads; later copies destroy themselves.
class NetworkManagerCustom : public engine::ComponentOf<NetworkManagerCustom, net::NetworkCallbacks> {
 public:
  static constexpr int kViewId = 999;
  static constexpr const char* kGameVersion = "1.0";
  // The remote-call names of this game version, every network client's default (net::DefaultCallNames), so
  // its calls travel as their places in the list: a new call goes at the end, any other change needs a new
  // game version.
  static const std::vector<std::string>& CallNames();
  static constexpr std::uint16_t kLanPort = 5055;
  static constexpr const char* kDefaultServerAddress = "127.0.0.1";
  static constexpr int kFirstMapIndex = 1;
  static constexpr int kLastMapIndex = 5;

  static engine::WorldStatic<engine::Ref<NetworkManagerCustom>> instance;

  int offlineSceneIndex = 0;  // the lobby: a disconnect there is not worth a log line
  int onlineSceneIndex = 1;   // the map chosen by the last map load
  int maxPlayers = 2;
  engine::Ref<engine::GameObject> matchPanel;
  std::vector<std::string> playerPrefabs;
  std::string countryCode;
  bool bLoad = false;

  NetworkManagerCustom();
  NetworkManagerCustom(const NetworkManagerCustom& other);

  void OnCreated() override;
  void OnDestroyed() override;

  // Connects for a match: Online through the stored settings, LAN to "VX_serverAddress" on port 5055,
  // Offline by switching the service's offline mode on. Refused (and nothing follows) while connected.
  static void StartMatch(NetworkMode mode);

  // Asks the service for a new room; `properties` carries the creator's tier letter under "Rank".
  void CreateRoom(const net::Table& properties);
  static std::string LevelToMatchRank(int level);
  // Publishes the local member's match values (team, colours, level, name, weapon counts).
  void AddPlayer();
  // Picks a random map (build index 1..5) and loads it; with scene synchronisation every member follows.
  void LoadLevel();
  engine::Routine<> LoadLevelRoutine(int buildIndex);
  // The object of the first tank in the active scene's roots whose view `player` created, or nullptr.
  engine::GameObject* GetPlayerTankObject(const net::RoomPlayer& player) const;

  void OnConnected() override;
  void OnCreateRoomFailed(short returnCode, const std::string& message) override;
  void OnJoinRoomFailed(short returnCode, const std::string& message) override;
  void OnCreatedRoom() override;
  void OnJoinedLobby() override;
  void OnDisconnected(net::DisconnectCause cause) override;
  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(net::RoomPlayer player) override;
  void OnPlayerLeftRoom(net::RoomPlayer player) override;
  void OnJoinRandomFailed(short returnCode, const std::string& message) override;
  void OnConnectedToMaster() override;

 private:
  void RegisterRpcs();
  void AddPlayerRpc(const net::NetworkMessageInfo& info);
  void CreateRankedRoom();
  // A flag the leaver carried goes back into play where its tank was.
  void DropCarriedPickups(engine::GameObject& tank);
};

}  // namespace brontel
