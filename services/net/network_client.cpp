/*
 * Runs one world's side of a game server connection: connecting, entering and leaving a room,
 * sending messages and applying those that arrive. Before each update, Frame polls the transport,
 * decodes packets into inbox_ and passes them to Handle, which moves state_, edits room_ and tells
 * the NetworkCallbacks. Outgoing messages are checked and buffered by Queue, then handed to the
 * transport by FlushStep at the end of the frame. Requests set state_ to Joining or Leaving, and
 * the server's answer moves it on. Offline mode uses no transport: the same request methods build
 * a local room before they return.
 */
#include "services/net/network_client.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "services/net/enet_transport.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_view.h"

namespace net {

namespace {
// A scene that never arrives (an unknown build index) must not stop the client for good.
constexpr double kSceneHoldLimitSeconds = 10.0;
}  // namespace

NetworkClient::NetworkClient(engine::World& world, NetworkSettings settings)
    : world_(world),
      settings_(std::move(settings)),
      connector_(EnetConnector()),
      callNames_(DefaultCallNames()) {
  // The local record exists outside a room too, so a nickname or properties set before joining
  // have a place to stay until HandleJoined.
  local_ = std::make_shared<detail::PlayerRecord>();
  local_->client = this;
  local_->isLocal = true;
  local_->inRoom = false;
  // Receiving comes before the update and flushing at the end of the frame, so what game code
  // queues during its update is handed over in the same frame. The lambdas hold this, which is why
  // the ids are kept for the destructor.
  systems_.push_back(world_.AddFrameSystem(engine::FramePhase::BeforeUpdate, [this](float) { Frame(); }));
  systems_.push_back(
      world_.AddFrameSystem(engine::FramePhase::AfterLateUpdate, [this](float) { StreamStep(); }));
  systems_.push_back(world_.AddFrameSystem(engine::FramePhase::EndOfFrame, [this](float) { FlushStep(); }));
  sceneHandler_ = world_.scenes().AddSceneLoaded(
      [this](const engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
}

NetworkClient::~NetworkClient() {
  for (int id : systems_) world_.RemoveSystem(id);
  world_.scenes().RemoveSceneLoaded(sceneHandler_);
  if (transport_) transport_->Disconnect();
  // Records are held by shared pointers and can outlive the client, so those still in the room
  // lose their pointer back to it. The local record is cleared separately because outside a room
  // it is in no list.
  if (room_)
    for (auto& p : room_->players_) p->client = nullptr;
  local_->client = nullptr;
}

// Gives the world's one client, creating it with default settings on first use.
NetworkClient& NetworkClient::Of(engine::World& world) {
  if (NetworkClient* client = world.Get<NetworkClient>()) return *client;
  return world.Emplace<NetworkClient>(world);
}

NetworkClient& NetworkClient::Current() {
  return Of(engine::World::Current());
}

void NetworkClient::Warn(const std::string& line) {
  world_.log().Warning(line);
}

void NetworkClient::Error(const std::string& line) {
  world_.log().Error(line);
}

// Handlers run inside this call and may disconnect, leave the room or load a scene, so code after
// a Broadcast must check room_ and transport_ again before using them.
void NetworkClient::Broadcast(const std::function<void(NetworkCallbacks&)>& f) {
  engine::World::Scope scope(world_);
  auto found = foundCallbacks_.Take();
  engine::Object::FindObjectsOfType(*found);
  auto targets = callbackTargets_.Take();
  targets->assign(found->begin(), found->end());
  // A callback may destroy or disable the others; each is checked right before it runs.
  for (auto& ref : *targets) {
    NetworkCallbacks* c = ref.get();
    if (c != nullptr && c->isActiveAndEnabled()) f(*c);
  }
}

// Real time in whole milliseconds, the fraction cut off: 12.3456 s gives 12345.
std::int64_t NetworkClient::LocalMs() const {
  return static_cast<std::int64_t>(world_.time().realtimeExact() * 1000.0);
}

// ---- connection ----

bool NetworkClient::isConnectedAndReady() const {
  // Connecting, Joining and Leaving do not count as ready, since a request made then would be
  // refused; offline mode always counts.
  return offline_ || state_ == ClientState::ConnectedToMaster || state_ == ClientState::Joined;
}

bool NetworkClient::ConnectUsingSettings() {
  return ConnectToMaster(settings_.serverAddress, settings_.serverPort, settings_.appId);
}

// True means only that the attempt was started. The outcome comes through the callbacks, also when
// no transport could be made: OnDisconnected follows then.
bool NetworkClient::ConnectToMaster(const std::string& address, std::uint16_t port,
                                    const std::string& appId) {
  if (offline_ || state_ != ClientState::Disconnected) {
    Error("Connect refused: the client is " +
          std::string(offline_ ? "in offline mode" : "already connected"));
    return false;
  }
  if (engine::Status usable = settings_.Validate(); !usable) {
    Error("Connect refused: " + usable.message());
    return false;
  }
  // The hello carries the game version, and rooms are partitioned by it, so a connection without
  // one is not attempted.
  if (gameVersion_.empty()) {
    Error("Connect refused: no game version set");
    return false;
  }
  appId_ = appId;
  StartConnect(address, port);
  return true;
}

void NetworkClient::StartConnect(const std::string& address, std::uint16_t port) {
  // Messages left from an earlier connection must not be handled or sent on the new one.
  inbox_.clear();
  reliableOut_.clear();
  unreliableOut_.clear();
  reliableCount_ = unreliableCount_ = 0;
  // Without a transport state_ stays Disconnected, so the caller may try again straight away.
  transport_ = connector_ ? connector_(address, port) : nullptr;
  if (!transport_) {
    world_.log().Warning("Cannot reach the server at " + address + ":" + std::to_string(port));
    // Reported on the next frame, as a connection that fails later would be.
    world_.Post([this] {
      Broadcast([](NetworkCallbacks& c) { c.OnDisconnected(DisconnectCause::ExceptionOnConnect); });
    });
    return;
  }
  // Stays Connecting until the server's Welcome is handled, not merely until the transport reports
  // a connection.
  state_ = ClientState::Connecting;
}

void NetworkClient::Disconnect() {
  if (offline_) {
    if (room_) LeaveRoomLocally();
    offline_ = false;
    state_ = ClientState::Disconnected;
    Broadcast([](NetworkCallbacks& c) { c.OnDisconnected(DisconnectCause::DisconnectByClientLogic); });
    return;
  }
  if (state_ == ClientState::Disconnected) return;
  if (room_) LeaveRoomLocally();
  // Must come before CloseTransport, which throws away whatever is still in the buffers.
  SendQueued();
  CloseTransport();
  // Posted, so online the handlers run after this call has returned; the offline branch above
  // tells them before it returns.
  world_.Post([this] {
    Broadcast([](NetworkCallbacks& c) { c.OnDisconnected(DisconnectCause::DisconnectByClientLogic); });
  });
}

// Asking for offline mode when it is on is an error and gives false; asking for online mode when
// it is already so succeeds quietly.
bool NetworkClient::SetOfflineMode(bool offline) {
  if (offline == offline_) {
    if (offline) Error("Offline mode is already on");
    return !offline;
  }
  if (offline) {
    if (state_ != ClientState::Disconnected) {
      Error("Can't start offline mode while connected");
      return false;
    }
    offline_ = true;
    // Offline there is no master server to wait for; this state lets the join and create methods
    // pass the same check as online.
    state_ = ClientState::ConnectedToMaster;
    syncServerMs_ = syncLocalMs_ = LocalMs();
    Broadcast([](NetworkCallbacks& c) { c.OnConnectedToMaster(); });
    return true;
  }
  // Leaving while offline_ is still set puts state_ back to ConnectedToMaster, so Disconnected has
  // to be assigned after it. Unlike Disconnect, this path calls no OnDisconnected.
  if (room_) LeaveRoomLocally();
  offline_ = false;
  state_ = ClientState::Disconnected;
  return true;
}

bool NetworkClient::JoinLobby() {
  if (state_ != ClientState::ConnectedToMaster || room_) {
    Error("JoinLobby needs a connection to the master server outside a room");
    return false;
  }
  // The lobby is a local flag: nothing is sent, and it is cleared on entering a server's room or
  // closing the transport.
  inLobby_ = true;
  Broadcast([](NetworkCallbacks& c) { c.OnJoinedLobby(); });
  return true;
}

// The table encodes outgoing call names and decodes incoming ones, so it must equal that of the
// room's other members. A refused list leaves the former table in use.
bool NetworkClient::SetCallNames(std::vector<std::string> names) {
  if (engine::Status set = callNames_.Set(std::move(names)); !set) {
    Error("Call names refused: " + set.message());
    return false;
  }
  return true;
}

// Changes the local record at once, but the server is told only by the next hello or join request.
void NetworkClient::SetNickName(std::string nickName) {
  nickName_ = std::move(nickName);
  local_->nickname = nickName_;
}

// ---- matchmaking ----

bool NetworkClient::JoinRandomRoom(const Table& expectedProperties, std::uint8_t expectedMaxPlayers) {
  // True means the request was queued, or offline that the room was already entered. Online the
  // result arrives later as OnJoinedRoom or OnJoinRandomFailed.
  if (state_ != ClientState::ConnectedToMaster || room_) {
    Error("JoinRandomRoom needs a connection to the master server outside a room");
    return false;
  }
  if (offline_) {
    EnterOfflineRoom("offline room", RoomOptions{}, true);
    return true;
  }
  Message m;
  m.type = MsgType::JoinRandom;
  m.props = expectedProperties;
  m.maxPlayers = expectedMaxPlayers;
  m.text = nickName_;
  // state_ changes only once Queue has accepted the message. A request refused here, for instance
  // for too many properties, leaves the client free to make another.
  if (!Queue(m)) return false;
  pendingCreate_ = false;
  state_ = ClientState::Joining;
  return true;
}

bool NetworkClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (state_ != ClientState::ConnectedToMaster || room_) {
    Error("CreateRoom needs a connection to the master server outside a room");
    return false;
  }
  // An empty name gets a stand-by name only offline; online it is sent empty.
  if (offline_) {
    EnterOfflineRoom(name.empty() ? "offline room" : name, options, true);
    return true;
  }
  Message m;
  m.type = MsgType::CreateRoom;
  m.name = name;
  m.isOpen = options.isOpen;
  m.isVisible = options.isVisible;
  m.cleanupCacheOnLeave = options.cleanupCacheOnLeave;
  m.maxPlayers = options.maxPlayers;
  m.props = options.customRoomProperties;
  m.names = options.customRoomPropertiesForLobby;
  m.text = nickName_;
  if (!Queue(m)) return false;
  // The server's Joined message does not say whether the room is new, so this flag tells
  // HandleJoined to announce OnCreatedRoom before OnJoinedRoom.
  pendingCreate_ = true;
  state_ = ClientState::Joining;
  return true;
}

bool NetworkClient::JoinRoom(const std::string& name) {
  if (state_ != ClientState::ConnectedToMaster || room_) {
    Error("JoinRoom needs a connection to the master server outside a room");
    return false;
  }
  // Offline every name succeeds: the room is made on the spot, and so OnCreatedRoom is called for
  // a join as well.
  if (offline_) {
    EnterOfflineRoom(name, RoomOptions{}, true);
    return true;
  }
  Message m;
  m.type = MsgType::JoinRoom;
  m.name = name;
  m.text = nickName_;
  if (!Queue(m)) return false;
  pendingCreate_ = false;
  state_ = ClientState::Joining;
  return true;
}

bool NetworkClient::LeaveRoom() {
  if (!room_) {
    Error("LeaveRoom outside a room");
    return false;
  }
  // The room and its objects go at once, but online OnLeftRoom waits for the server's LeftRoom.
  LeaveRoomLocally();
  if (offline_) {
    Broadcast([](NetworkCallbacks& c) { c.OnLeftRoom(); });
    return true;
  }
  Message m;
  m.type = MsgType::LeaveRoom;
  Queue(m);
  // While Leaving, Handle drops room events still on their way, and new join requests are refused
  // until the server answers.
  state_ = ClientState::Leaving;
  return true;
}

void NetworkClient::EnterOfflineRoom(const std::string& name, const RoomOptions& options, bool created) {
  room_ = std::make_unique<Room>(*this);
  room_->name_ = name;
  // A maximum of 0 becomes 1 here, while 4 stays 4. The local player is the only member, with
  // actor number 1, and therefore the master.
  room_->maxPlayers_ = options.maxPlayers == 0 ? 1 : options.maxPlayers;
  room_->isOpen_ = options.isOpen;
  room_->isVisible_ = options.isVisible;
  room_->props_ = options.customRoomProperties;
  local_->actor = 1;
  local_->inRoom = true;
  local_->client = this;
  room_->players_.push_back(local_);
  room_->master_ = 1;
  // Set before the callbacks, so handlers already see a joined client.
  state_ = ClientState::Joined;
  if (created) Broadcast([](NetworkCallbacks& c) { c.OnCreatedRoom(); });
  Broadcast([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
}

// Needs room_ to be set; callers check it. It tells no callbacks and sends nothing, which is left
// to the caller.
void NetworkClient::LeaveRoomLocally() {
  // Objects made through the service go with the room, here as on every other member.
  std::vector<NetworkView*> made;
  // Takes the views registered under the very id their object was instantiated with; other views
  // stay. They are gathered first so that views_ is not being walked while objects are destroyed.
  for (auto& [id, ref] : views_)
    if (NetworkView* v = ref.get(); v != nullptr && v->instantiationId_ == id) made.push_back(v);
  for (NetworkView* v : made) DestroyLocally(*v);
  // Handles that game code kept still reach their records, which now say the player is in no room.
  for (auto& p : room_->players_) p->inRoom = false;
  room_.reset();
  streamCaches_.clear();
  // The local member starts afresh: its properties belonged to the room it left.
  auto fresh = std::make_shared<detail::PlayerRecord>();
  fresh->client = this;
  fresh->isLocal = true;
  fresh->inRoom = false;
  fresh->nickname = nickName_;
  // A handle taken earlier keeps the old record, so the new one can be changed without touching
  // it.
  local_ = fresh;
  // Online the state is left for the caller to move on, to Leaving or Disconnected.
  state_ = offline_ ? ClientState::ConnectedToMaster : state_;
  // A hold begun for the room's scene would otherwise delay messages that come after it, such as
  // LeftRoom.
  holding_ = false;
}

RoomPlayer NetworkClient::masterClient() const {
  return room_ ? GetPlayer(room_->master_) : RoomPlayer();
}

bool NetworkClient::isMasterClient() const {
  return room_ != nullptr && room_->master_ == local_->actor;
}

std::vector<RoomPlayer> NetworkClient::playerList() const {
  return room_ ? room_->players() : std::vector<RoomPlayer>{};
}

RoomPlayer NetworkClient::GetPlayer(std::int32_t actor) const {
  return room_ ? room_->GetPlayer(actor) : RoomPlayer();
}

// Gives nullptr both outside a room and for an unknown actor, so callers can test a message's
// actor with one check.
std::shared_ptr<detail::PlayerRecord> NetworkClient::FindRecord(std::int32_t actor) const {
  if (!room_) return nullptr;
  for (const auto& p : room_->players_)
    if (p->actor == actor) return p;
  return nullptr;
}

// ---- time ----

double NetworkClient::time() const {
  // Going through the unsigned type keeps the time from turning negative: a timestamp of -1 reads
  // as 4294967.295 s. It starts again from 0 after about 49.7 days.
  return static_cast<double>(static_cast<std::uint32_t>(serverTimestamp())) / 1000.0;
}

std::int32_t NetworkClient::serverTimestamp() const {
  // The server's clock at the last sync plus the local time passed since. Synced to 50000 at local
  // 2000, a local time of 2600 gives 50600.
  std::int64_t ms = offline_ ? LocalMs() : syncServerMs_ + (LocalMs() - syncLocalMs_);
  // Only the low 32 bits are kept, so the value turns negative after 2147483647.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

// ---- scenes ----

void NetworkClient::LoadLevel(int buildIndex) {
  // Only the master of an online room with scene sync tells the others; the load below happens on
  // this device in every case.
  if (room_ && !offline_ && autoSyncScene_ && isMasterClient()) {
    Message m;
    m.type = MsgType::LoadScene;
    m.code = buildIndex;
    Queue(m);
  }
  // The hold must begin before the load, or a load that ended early would leave it set with
  // nothing to lift it.
  BeginSceneHold(buildIndex);
  world_.scenes().Load(buildIndex);
}

engine::Routine<> NetworkClient::LoadLevelAsync(int buildIndex) {
  // Read before the load starts, so one that ends within LoadLevel is not missed. The wait ends at
  // the next scene loaded, whichever index it has.
  int before = scenesLoaded_;
  LoadLevel(buildIndex);
  co_await engine::WaitUntil([this, before] { return scenesLoaded_ != before; });
}

void NetworkClient::BeginSceneHold(int buildIndex) {
  (void)buildIndex;
  // While held, packets are still received and decoded, but their messages wait in inbox_. A
  // second load during a hold restarts the time limit.
  holding_ = true;
  holdSince_ = world_.time().realtimeExact();
}

void NetworkClient::OnSceneLoaded() {
  ++scenesLoaded_;
  // Dispatch resumes at the next frame's update, after the new scene's objects had their first frame.
  holding_ = false;
}

// ---- frame ----

void NetworkClient::Frame() {
  // A hold begun at 100.0 s is given up in the first frame after 110.0 s.
  if (holding_ && world_.time().realtimeExact() - holdSince_ > kSceneHoldLimitSeconds) {
    Warn("Scene load did not arrive; incoming messages resume");
    holding_ = false;
  }
  if (transport_) {
    std::vector<TransportEvent> events;
    transport_->Poll(events);
    for (auto& e : events) {
      if (e.kind == TransportEvent::Kind::Connected) {
        Broadcast([](NetworkCallbacks& c) { c.OnConnected(); });
        // Sent without waiting for the end of the frame, as the server's Welcome depends on it. If
        // an OnConnected handler disconnected, Queue and SendQueued find no transport and send
        // nothing.
        Message hello;
        hello.type = MsgType::Hello;
        hello.code = kProtocolVersion;
        hello.name = gameVersion_;
        hello.text = nickName_;
        Queue(hello);
        SendQueued();
      } else if (e.kind == TransportEvent::Kind::Packet) {
        // A packet counts whole or not at all: messages decoded before a fault are dropped with
        // it.
        std::vector<Message> messages;
        if (engine::Status decoded = DecodePacket(e.bytes, settings_.decode, messages, &callNames_);
            !decoded) {
          Error("Malformed message from the server (" + decoded.message() + "); disconnecting");
          HandleTransportLost("malformed");
          return;
        }
        // Queued rather than handled here, so messages keep their order of arrival across packets
        // and can wait out a scene load.
        for (auto& m : messages) inbox_.push_back(std::move(m));
      } else {
        HandleTransportLost(e.reason);
        return;
      }
      if (!transport_) return;  // a callback disconnected
    }
  }
  // The hold is tested before each message because handling one may start it. With a SceneEvent
  // and then an RpcEvent queued, the call waits until the scene has loaded.
  while (!holding_ && !inbox_.empty()) {
    // Moved out before handling, since a callback may disconnect and so empty inbox_.
    Message m = std::move(inbox_.front());
    inbox_.pop_front();
    Handle(m);
    if (!transport_) break;
  }
  // Nothing is asked before the Welcome. It sets the due time to 0, so the first request goes out
  // in that same frame and the next ones follow at the configured interval.
  if (transport_ && state_ != ClientState::Connecting && LocalMs() >= nextTimeRequestMs_) {
    Message t;
    t.type = MsgType::TimeRequest;
    t.time = static_cast<std::uint32_t>(LocalMs());
    Queue(t);
    nextTimeRequestMs_ = LocalMs() + settings_.timeSyncIntervalMs;
  }
}

void NetworkClient::HandleTransportLost(const std::string& reason) {
  // The cause comes from the state and from how the reason begins. "refused: server full" gives
  // ExceptionOnConnect, as does any reason while still connecting; "closed by server" later gives
  // DisconnectByServer, and "malformed" then stays ConnectionLost.
  DisconnectCause cause = DisconnectCause::ConnectionLost;
  // A transport may add the server's reason after a colon ("refused: server full").
  auto says = [&reason](const char* what) { return reason.rfind(what, 0) == 0; };
  if (state_ == ClientState::Connecting || says("cannot connect") || says("refused"))
    cause = DisconnectCause::ExceptionOnConnect;
  else if (says("closed by server"))
    cause = DisconnectCause::DisconnectByServer;
  // A server of protocol version 1 knows no hello of this version and closes the connection as bad input.
  if (state_ == ClientState::Connecting && says("closed by server"))
    Error("The server closed the connection at this client's hello (" + reason +
          "): it may speak another protocol version than " + std::to_string(kProtocolVersion));
  if (room_) LeaveRoomLocally();
  CloseTransport();
  world_.log().Info("Disconnected: " + std::string(ToString(cause)) +
                    (reason.empty() ? "" : " (" + reason + ")"));
  // Called last, with the room gone and state_ Disconnected, so a handler may connect again from
  // here.
  Broadcast([cause](NetworkCallbacks& c) { c.OnDisconnected(cause); });
}

// Drops everything unsent and unhandled, and works with no transport as well. It leaves room_
// alone and calls no callbacks, so callers leave the room first and report afterwards.
void NetworkClient::CloseTransport() {
  if (transport_) transport_->Disconnect();
  transport_.reset();
  state_ = ClientState::Disconnected;
  inLobby_ = false;
  inbox_.clear();
  holding_ = false;
  reliableOut_.clear();
  unreliableOut_.clear();
  reliableCount_ = unreliableCount_ = 0;
}

bool NetworkClient::Queue(const Message& m, bool reliable) {
  // False means the message was not taken. Offline this is expected and gives no warning.
  if (offline_) return false;
  if (!transport_) {
    Warn("Not connected: message not sent");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  EncodeMessage(m, bytes, &callNames_);
  // The server closes a connection that breaks its limits, so a message over them is refused here.
  if (bytes.size() > settings_.maxPacketBytes) {
    Error("Message not sent: over the packet size limit");
    return false;
  }
  // Decoding the bytes again under the configured limits catches what the size alone does not
  // show, such as an over-limit value.
  std::vector<Message> check;
  if (engine::Status decoded = DecodePacket(bytes, settings_.decode, check, &callNames_); !decoded) {
    Error("Message not sent: " + decoded.message());
    return false;
  }
  // Each buffer is one growing packet. With a limit of 1000 bytes and 900 waiting, a message of
  // 200 sends the 900 first and starts a new packet, where it is sure to fit because larger ones
  // were refused above.
  auto& out = reliable ? reliableOut_ : unreliableOut_;
  auto& count = reliable ? reliableCount_ : unreliableCount_;
  if (out.size() + bytes.size() > settings_.maxPacketBytes ||
      count >= settings_.decode.maxMessagesPerPacket) {
    transport_->Send(std::exchange(out, {}), reliable);
    count = 0;
  }
  out.insert(out.end(), bytes.begin(), bytes.end());
  ++count;
  return true;
}

void NetworkClient::FlushStep() {
  if (!transport_) return;
  // The frame's packets go to the transport at once; the transport puts them on the wire at the send tick
  // (together with the tick's states, in one datagram where it can), at most sendRate times a second.
  const double now = world_.time().realtimeExact();
  if (now >= nextSendAt_ || streamWritten_) {
    streamWritten_ = false;
    // Counted from now, not from the time that was due, so a slow frame is not followed by a burst
    // of sends. A rate of 20 makes the next tick due 0.05 s later.
    nextSendAt_ = now + 1.0 / settings_.sendRate;
    SendQueued();
    return;
  }
  HandOver();
}

// Needs a transport, which both callers check. The exchange leaves empty buffers behind for the
// next messages.
void NetworkClient::HandOver() {
  if (!reliableOut_.empty()) transport_->Send(std::exchange(reliableOut_, {}), true);
  if (!unreliableOut_.empty()) transport_->Send(std::exchange(unreliableOut_, {}), false);
  reliableCount_ = unreliableCount_ = 0;
}

void NetworkClient::SendQueued() {
  if (!transport_) return;
  HandOver();
  transport_->Flush();
}

// ---- dispatch ----

void NetworkClient::Handle(Message& m) {
  const bool inRoomState = room_ != nullptr && state_ == ClientState::Joined;
  switch (m.type) {
    case MsgType::Welcome:
      // A Welcome at any other time is ignored, so a repeated one cannot reset the state or the
      // clock.
      if (state_ != ClientState::Connecting) return;
      if (m.code != kProtocolVersion) {
        Error("The server speaks protocol version " + std::to_string(m.code) + ", this client " +
              std::to_string(kProtocolVersion) + "; disconnecting");
        // The "refused" at the start makes HandleTransportLost report a failed connection attempt.
        HandleTransportLost("refused: " + std::string(ToString(CloseReason::ProtocolMismatch)));
        return;
      }
      transport_->CompressDatagrams();
      // A first estimate that ignores the message's travel time; the TimeReply to the request made
      // due below refines it.
      syncServerMs_ = m.time;
      syncLocalMs_ = LocalMs();
      nextTimeRequestMs_ = 0;
      state_ = ClientState::ConnectedToMaster;
      world_.log().Info("Connected to the " + settings_.region + " server");
      Broadcast([](NetworkCallbacks& c) { c.OnConnectedToMaster(); });
      return;
    case MsgType::TimeReply: {
      std::int64_t now = LocalMs();
      // Unsigned 32-bit subtraction survives the clock's wrap: sent at 4294967290 and answered
      // when the low bits read 14, the round trip is 20 ms.
      std::int64_t rtt = static_cast<std::uint32_t>(static_cast<std::uint32_t>(now) - m.time);
      // Half the round trip is taken as the reply's way back: a server time of 50000 with 80 ms of
      // round trip means 50040 now.
      syncServerMs_ = static_cast<std::int64_t>(m.time2) + rtt / 2;
      syncLocalMs_ = now;
      return;
    }
    case MsgType::OpFailed: {
      // Put back before the callbacks, so a handler can ask again at once, for instance create a
      // room from OnJoinRandomFailed.
      if (state_ == ClientState::Joining) state_ = ClientState::ConnectedToMaster;
      short code = static_cast<short>(m.code2);
      std::string text = m.text;
      const auto op = static_cast<MsgType>(m.code);
      if (op == MsgType::JoinRandom || op == MsgType::CreateRoom || op == MsgType::JoinRoom)
        world_.log().Info("Server refused " +
                          std::string(op == MsgType::CreateRoom ? "a new room" : "a join") + " (error " +
                          std::to_string(code) + "): " + EscapeForLog(text));
      // A refused hello is only logged here; no callback is called for it.
      if (op == MsgType::Hello || op == MsgType::HelloV1)
        Error("The server refused this client (error " + std::to_string(code) + "): " + EscapeForLog(text));
      switch (static_cast<MsgType>(m.code)) {
        case MsgType::Hello:
        case MsgType::HelloV1:
          break;
        case MsgType::JoinRandom:
          Broadcast([&](NetworkCallbacks& c) { c.OnJoinRandomFailed(code, text); });
          break;
        case MsgType::CreateRoom:
          Broadcast([&](NetworkCallbacks& c) { c.OnCreateRoomFailed(code, text); });
          break;
        case MsgType::JoinRoom:
          Broadcast([&](NetworkCallbacks& c) { c.OnJoinRoomFailed(code, text); });
          break;
        default:
          Warn("Server refused a request: " + EscapeForLog(text));
          break;
      }
      return;
    }
    case MsgType::Joined:
      // Accepted only as the answer to a pending request, so a stray one cannot replace the
      // current room.
      if (state_ != ClientState::Joining) {
        Warn("Unexpected room entry ignored");
        return;
      }
      HandleJoined(m);
      return;
    case MsgType::LeftRoom:
      if (state_ == ClientState::Leaving) {
        state_ = ClientState::ConnectedToMaster;
        Broadcast([](NetworkCallbacks& c) { c.OnLeftRoom(); });
      }
      return;
    default:
      break;
  }
  // Everything below belongs to the room this device is in; late events of a room it left are dropped.
  if (!inRoomState) return;
  switch (m.type) {
    case MsgType::PlayerJoined: {
      // A member already listed is ignored, so no actor gets a second record.
      if (m.players.empty() || FindRecord(m.players[0].actor)) return;
      auto record = std::make_shared<detail::PlayerRecord>();
      record->client = this;
      record->actor = m.players[0].actor;
      record->nickname = m.players[0].nickname;
      record->props = m.players[0].props;
      auto& players = room_->players_;
      // Keeps the list sorted by actor number, as HandleJoined leaves it: 5 joining 1, 3 and 7
      // goes between 3 and 7.
      players.insert(std::upper_bound(players.begin(), players.end(), record,
                                      [](const auto& a, const auto& b) { return a->actor < b->actor; }),
                     record);
      // The newcomer has none of the states the next deltas would be on.
      for (auto& [id, cache] : streamCaches_) cache.sent.clear();
      RoomPlayer player(record);
      Broadcast([&](NetworkCallbacks& c) { c.OnPlayerEnteredRoom(player); });
      return;
    }
    case MsgType::PlayerLeft: {
      auto record = FindRecord(m.actor);
      // The local member leaves through LeftRoom or a lost connection, not through this event.
      if (!record || record->isLocal) return;
      // The shared pointer found above keeps the record alive, so the handlers can still read the
      // departed player's name and properties.
      std::erase(room_->players_, record);
      record->inRoom = false;
      RoomPlayer player(record);
      Broadcast([&](NetworkCallbacks& c) { c.OnPlayerLeftRoom(player); });
      return;
    }
    case MsgType::MasterChanged: {
      if (!FindRecord(m.actor)) return;
      room_->master_ = m.actor;
      RoomPlayer master = GetPlayer(m.actor);
      Broadcast([&](NetworkCallbacks& c) { c.OnMasterClientSwitched(master); });
      return;
    }
    case MsgType::PropertiesChanged:
      HandlePropertiesChanged(m);
      return;
    case MsgType::RoomFlags:
      room_->isOpen_ = m.isOpen;
      room_->isVisible_ = m.isVisible;
      return;
    case MsgType::RpcEvent:
      HandleRpcEvent(m);
      return;
    case MsgType::InstantiateEvent:
      // A view id holds its owner's actor number in the thousands: 3007 belongs to actor 3 and is
      // ignored when it comes from actor 2. An id already in use is ignored too.
      if (m.viewId / 1000 != m.actor || GetView(m.viewId)) {
        Warn("Instantiation with view id " + std::to_string(m.viewId) + " ignored");
        return;
      }
      Spawn(m.name, m.position, m.rotation, m.actor, m.viewId);
      return;
    case MsgType::DestroyEvent:
      if (NetworkView* v = GetView(m.viewId)) DestroyLocally(*v);
      return;
    case MsgType::DestroyPlayerEvent:
      DestroyActorObjects(m.actor);
      return;
    case MsgType::SceneEvent:
      if (!autoSyncScene_) return;
      // Holds back the messages behind this one, which may concern objects of the new scene.
      BeginSceneHold(m.code);
      world_.scenes().Load(m.code);
      return;
    case MsgType::StreamEvent:
      HandleStreamEvent(m);
      return;
    default:
      Warn("Unexpected message type " + std::to_string(static_cast<int>(m.type)) +
           " from the server ignored");
      return;
  }
}

void NetworkClient::HandleJoined(Message& m) {
  room_ = std::make_unique<Room>(*this);
  room_->name_ = m.name;
  room_->maxPlayers_ = m.maxPlayers;
  room_->isOpen_ = m.isOpen;
  room_->isVisible_ = m.isVisible;
  room_->props_ = std::move(m.props);
  room_->master_ = m.actor2;
  // The existing record is filled in rather than replaced, so handles to the local player taken
  // before joining stay current.
  local_->actor = m.actor;
  local_->inRoom = true;
  local_->client = this;
  for (auto& info : m.players) {
    if (info.actor == m.actor) {
      // The server's form of the nickname wins over the one sent. The entry's properties are not
      // taken over.
      local_->nickname = info.nickname;
      room_->players_.push_back(local_);
      continue;
    }
    auto record = std::make_shared<detail::PlayerRecord>();
    record->client = this;
    record->actor = info.actor;
    record->nickname = info.nickname;
    record->props = std::move(info.props);
    room_->players_.push_back(std::move(record));
  }
  // The insertion in PlayerJoined searches this order by halves and relies on it.
  std::sort(room_->players_.begin(), room_->players_.end(),
            [](const auto& a, const auto& b) { return a->actor < b->actor; });
  // The local member's properties set before joining go to the room now.
  if (!local_->props.empty()) {
    Table mine = local_->props;
    local_->props.Clear();
    SetProperties(local_->actor, mine);
  }
  state_ = ClientState::Joined;
  inLobby_ = false;
  // Read and reset before the callbacks, since a handler may leave and make a new request that
  // sets the flag again.
  bool created = pendingCreate_;
  pendingCreate_ = false;
  world_.log().Info("Joined room \"" + EscapeForLog(room_->name_) + "\" as actor " + std::to_string(m.actor));
  if (created) Broadcast([](NetworkCallbacks& c) { c.OnCreatedRoom(); });
  // An OnCreatedRoom handler may have left or disconnected; OnJoinedRoom is then not called.
  if (!room_) return;
  Broadcast([](NetworkCallbacks& c) { c.OnJoinedRoom(); });
  // A late joiner follows the scene the master loaded; what the room cached waits for it.
  if (room_ && autoSyncScene_ && m.code >= 0 && world_.scenes().activeScene().buildIndex != m.code) {
    BeginSceneHold(m.code);
    world_.scenes().Load(m.code);
  }
}

}  // namespace net
