#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/reused_buffers.h"
#include "engine/core/routine.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "services/net/client_transport.h"
#include "services/net/message.h"
#include "services/net/network_settings.h"
#include "services/net/room.h"
#include "services/net/room_player.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace net {

class NetworkBehaviour;
class NetworkCallbacks;
class NetworkView;

// The networking service's client of one world (one device), kept in the world's service slot. It polls its
// transport at the start of each frame's update (after OnFirstFrame, so objects made by a scene load can
// answer the calls that follow it), writes state streams after the late update and sends everything queued
// in the frame as one packet per kind at the end of the frame. Every callback runs on the world's main thread
// inside its scope.
class NetworkClient {
 public:
  explicit NetworkClient(engine::World& world, NetworkSettings settings = {});
  ~NetworkClient();
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;

  // The world's client, made on first use.
  static NetworkClient& Of(engine::World& world);
  static NetworkClient& Current();

  NetworkSettings& settings() { return settings_; }
  // How links are made (default: ENet over UDP). Tests hand in a hub's connector.
  void SetConnector(Connector connector) { connector_ = std::move(connector); }

  // Connection. Each returns false (and logs) when the client is not disconnected; then nothing follows.
  bool ConnectUsingSettings();
  bool ConnectToMaster(const std::string& address, std::uint16_t port, const std::string& appId);
  // Leaves the room and the server; OnDisconnected follows (at once offline, else on the next frame).
  void Disconnect();
  // Offline: no server; switching on reports OnConnectedToMaster at once. Refused while connected or
  // already offline. Switching off leaves the local room.
  bool SetOfflineMode(bool offline);
  bool offlineMode() const { return offline_; }
  ClientState state() const { return state_; }
  bool isConnected() const { return offline_ || state_ != ClientState::Disconnected; }
  // The current link's wire traffic so far (zero when disconnected or offline).
  TransportTraffic traffic() const { return transport_ ? transport_->traffic() : TransportTraffic{}; }
  bool isConnectedAndReady() const;
  const std::string& cloudRegion() const { return settings_.region; }
  bool JoinLobby();
  bool inLobby() const { return inLobby_; }

  void SetNickName(std::string nickName);
  const std::string& nickName() const { return nickName_; }
  void SetGameVersion(std::string version) { gameVersion_ = std::move(version); }
  const std::string& gameVersion() const { return gameVersion_; }
  // The game version's remote-call names (message.h), which travel as their places in the list; a client
  // starts with DefaultCallNames(). Every device of the game version must have the same list; false (and
  // logged) for a list CallNames refuses.
  bool SetCallNames(std::vector<std::string> names);
  const CallNames& callNames() const { return callNames_; }
  // When on, a scene the master client loads with LoadLevel is loaded by every other member.
  void SetAutomaticallySyncScene(bool on) { autoSyncScene_ = on; }
  bool automaticallySyncScene() const { return autoSyncScene_; }

  // Matchmaking. Results come as callbacks (OnJoinedRoom, OnJoinRandomFailed, ...).
  bool JoinRandomRoom(const Table& expectedProperties = {}, std::uint8_t expectedMaxPlayers = 0);
  // An empty name lets the server name the room.
  bool CreateRoom(const std::string& name, const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  bool LeaveRoom();
  bool inRoom() const { return room_ != nullptr; }
  Room* currentRoom() { return room_.get(); }
  const Room* currentRoom() const { return room_.get(); }
  // The local member (actor 0 outside a room).
  RoomPlayer localPlayer() const { return RoomPlayer(local_); }
  RoomPlayer masterClient() const;
  bool isMasterClient() const;
  std::vector<RoomPlayer> playerList() const;
  RoomPlayer GetPlayer(std::int32_t actor) const;

  // Server time: seconds and milliseconds (wraps after 2^32 ms). Offline: this device's clock.
  double time() const;
  std::int32_t serverTimestamp() const;

  // Loads a scene; on the master client with automatic scene synchronisation every member follows. The
  // device's incoming messages wait until the new scene is in place.
  void LoadLevel(int buildIndex);
  engine::Routine<> LoadLevelAsync(int buildIndex);
  bool isMessageQueueRunning() const { return !holding_; }

  // Network instantiation of a registered template: made here at once and on every member (late joiners
  // too, unless destroyed). nullptr outside a room or for an unknown template or one without a NetworkView.
  engine::GameObject* Instantiate(const std::string& templateName, const engine::Vector3& position,
                                  const engine::Quaternion& rotation, std::uint8_t group = 0);
  // Destroys a networked object everywhere (its owner or the master client only).
  void Destroy(engine::GameObject* object);
  void Destroy(NetworkView* view);
  // Destroys every object a member made, everywhere (the master client or the member itself).
  void DestroyPlayerObjects(const RoomPlayer& player);
  void DestroyPlayerObjects(std::int32_t actor);
  // Removes the view's buffered calls from the server, so late joiners no longer get them.
  void RemoveRPCs(NetworkView* view);
  NetworkView* GetView(int viewId) const;

  // Used by the views, members and room.
  void SendRpc(NetworkView& view, const std::string& name, RpcTarget target, std::int32_t actor,
               const std::vector<Value>& args);
  void SetProperties(std::int32_t actor, const Table& changes);  // actor 0: the room
  void SetRoomFlags(bool isOpen, bool isVisible);
  void RegisterView(NetworkView& view);
  void UnregisterView(NetworkView& view);

  engine::World& world() { return world_; }

 private:
  void Frame();       // poll and dispatch
  void StreamStep();  // state streams
  void FlushStep();   // hand the frame's packets over; put them on the wire at the send tick
  void HandOver();    // the packets being filled, to the transport
  void SendQueued();  // hands over and has the transport send everything now
  void OnSceneLoaded();
  void Handle(Message& m);
  void HandleJoined(Message& m);
  void HandlePropertiesChanged(const Message& m);
  void HandleRpcEvent(const Message& m);
  void HandleStreamEvent(Message& m);
  void HandleTransportLost(const std::string& reason);

  bool Queue(const Message& m, bool reliable = true);
  void StartConnect(const std::string& address, std::uint16_t port);
  void EnterOfflineRoom(const std::string& name, const RoomOptions& options, bool created);
  void LeaveRoomLocally();
  // Drops the connection and everything queued to or from it; the client is disconnected afterwards.
  void CloseTransport();
  void DestroyLocally(NetworkView& view);
  void DestroyActorObjects(std::int32_t actor);
  engine::GameObject* Spawn(const std::string& templateName, const engine::Vector3& position,
                            const engine::Quaternion& rotation, std::int32_t owner, int firstViewId);
  int AllocateViewIds(int count);
  void RunRpc(NetworkView& view, const std::string& name, const std::vector<Value>& args,
              std::int32_t senderActor, double timestamp);
  void ApplyProperties(std::int32_t actor, const Table& changes);
  void BeginSceneHold(int buildIndex);
  std::int64_t LocalMs() const;
  std::shared_ptr<detail::PlayerRecord> FindRecord(std::int32_t actor) const;
  void Broadcast(const std::function<void(NetworkCallbacks&)>& f);
  void Warn(const std::string& line);
  void Error(const std::string& line);

  engine::World& world_;
  // Scratch lists for Broadcast and RunRpc, kept so that calls made every frame allocate nothing.
  engine::ReusedBuffers<std::vector<NetworkCallbacks*>> foundCallbacks_;
  engine::ReusedBuffers<std::vector<engine::Ref<NetworkCallbacks>>> callbackTargets_;
  engine::ReusedBuffers<std::vector<engine::Ref<NetworkBehaviour>>> rpcTargets_;
  NetworkSettings settings_;
  Connector connector_;
  std::unique_ptr<ClientTransport> transport_;
  ClientState state_ = ClientState::Disconnected;
  bool offline_ = false;
  bool inLobby_ = false;
  bool autoSyncScene_ = false;
  bool pendingCreate_ = false;
  std::string nickName_;
  std::string gameVersion_ = "1.0";
  CallNames callNames_;
  std::string appId_;

  std::unique_ptr<Room> room_;
  std::shared_ptr<detail::PlayerRecord> local_;
  std::unordered_map<int, engine::Ref<NetworkView>> views_;
  // Per view id: the state last written, which the next delta is on, and the deltas written since the last
  // full state; the state last read, which the next delta read is on.
  struct StreamCache {
    std::vector<Value> sent;
    int deltas = 0;
    std::vector<Value> received;
  };
  std::unordered_map<int, StreamCache> streamCaches_;
  int nextViewN_ = 1;

  std::deque<Message> inbox_;
  bool holding_ = false;
  double holdSince_ = 0.0;
  int scenesLoaded_ = 0;
  std::vector<std::uint8_t> reliableOut_;
  std::vector<std::uint8_t> unreliableOut_;
  std::uint32_t reliableCount_ = 0;  // messages in the packets being filled
  std::uint32_t unreliableCount_ = 0;
  double nextStreamAt_ = 0.0;
  double nextSendAt_ = 0.0;
  bool streamWritten_ = false;  // this frame wrote the states: its packets go out with them

  std::int64_t syncServerMs_ = 0;
  std::int64_t syncLocalMs_ = 0;
  std::int64_t nextTimeRequestMs_ = 0;

  std::vector<int> systems_;
  int sceneHandler_ = 0;
};

}  // namespace net
