// NetworkClient: views, remote calls, network instantiation, properties and state streams.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_client.h"
#include "services/net/network_stream.h"
#include "services/net/network_view.h"
#include "services/net/state_codec.h"

namespace net {

namespace {
// Deltas written between two full states of a view: about a second at the default rate.
constexpr int kDeltasBetweenFullStates = 9;
}  // namespace

// ---- views ----

void NetworkClient::RegisterView(NetworkView& view) {
  // An id belongs to the first live view that claims it. A later claimant is only logged, while an
  // entry whose view is null or destroyed, or is this same view, is simply overwritten.
  auto it = views_.find(view.viewId_);
  if (it != views_.end()) {
    NetworkView* existing = it->second.get();
    if (existing != nullptr && existing != &view && !existing->destroyed()) {
      Error("NetworkView id " + std::to_string(view.viewId_) + " is already in use by \"" +
            existing->gameObject().name + "\"; \"" + view.gameObject().name + "\" is not reachable by it");
      return;
    }
  }
  views_[view.viewId_] = engine::Ref<NetworkView>(&view);
}

// Erases an entry only if it is this view's own or dead, so a view that RegisterView turned down
// for a duplicate id cannot remove the live holder. The stream cache goes too, so that a later
// view with this id does not build deltas on the old state.
void NetworkClient::UnregisterView(NetworkView& view) {
  auto it = views_.find(view.viewId_);
  if (it != views_.end() && (it->second.get() == &view || it->second.get() == nullptr)) {
    views_.erase(it);
    streamCaches_.erase(view.viewId_);
  }
}

// A destroyed view can still sit in the map, so it is treated as absent here.
NetworkView* NetworkClient::GetView(int viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end()) return nullptr;
  NetworkView* v = it->second.get();
  return v != nullptr && !v->destroyed() ? v : nullptr;
}

// Finds a run of count consecutive ids of the form actor * 1000 + n, so that id / 1000 gives the
// actor back. With actor 3, count 2 and nextViewN_ at 999, the run would end at 1000, so the
// search restarts at 1, returns 3001 if both ids are free and leaves nextViewN_ at 3.
int NetworkClient::AllocateViewIds(int count) {
  const int base = local_->actor * 1000;
  // Ids n..n+count-1 within 1..999, none in use here; wraps around once.
  for (int tries = 0; tries < 999; ++tries) {
    if (nextViewN_ + count - 1 > 999) nextViewN_ = 1;
    bool free = true;
    for (int i = 0; i < count && free; ++i) free = GetView(base + nextViewN_ + i) == nullptr;
    int first = nextViewN_;
    // A clash moves the start by one; a success skips the whole run just given out.
    nextViewN_ += free ? count : 1;
    if (free) return base + first;
  }
  // No free run was found. Since n starts at 1, zero cannot be mistaken for an id.
  return 0;
}

// ---- remote calls ----

void NetworkClient::SendRpc(NetworkView& view, const std::string& name, RpcTarget target, std::int32_t actor,
                            const std::vector<Value>& args) {
  if (view.viewId_ == 0) {
    Error("RPC \"" + name + "\" on \"" + view.gameObject().name + "\", which has no view id");
    return;
  }
  if (!room_) {
    Warn("RPC \"" + name + "\" outside a room not sent");
    return;
  }
  const std::int32_t me = local_->actor;
  const double now = time();
  bool runHere = false;
  // Offline nothing is queued, so a call to Others does nothing at all there.
  bool send = !offline_;
  switch (target) {
    case RpcTarget::All:
    case RpcTarget::AllBuffered:
      runHere = true;
      break;
    case RpcTarget::Others:
    case RpcTarget::OthersBuffered:
      break;
    case RpcTarget::AllViaServer:
    case RpcTarget::AllBufferedViaServer:
      // Comes back from the server in its order; offline there is no server, so it runs now.
      runHere = offline_;
      break;
    case RpcTarget::MasterClient:
      runHere = isMasterClient();
      send = send && !runHere;
      break;
    case RpcTarget::Player:
      runHere = actor == me;
      send = send && !runHere;
      break;
  }
  // Queued before the local run, so that calls its handlers send in turn are queued behind it.
  if (send) {
    Message m;
    m.type = MsgType::Rpc;
    m.viewId = view.viewId_;
    m.target = target;
    m.actor = actor;
    m.name = name;
    m.args = args;
    if (!Queue(m)) return;  // a call over the limits is dropped everywhere, not run here alone
  }
  if (runHere) RunRpc(view, name, args, me, now);
}

// Runs a call on the components of the view's own object, not its children, for both local calls
// and those from HandleRpcEvent. Handlers are gathered first and called afterwards, because one
// may add or destroy components while it runs.
void NetworkClient::RunRpc(NetworkView& view, const std::string& name, const std::vector<Value>& args,
                           std::int32_t senderActor, double timestamp) {
  engine::World::Scope scope(world_);
  NetworkMessageInfo info{GetPlayer(senderActor), timestamp, &view};
  engine::GameObject& object = view.gameObject();
  auto lease = rpcTargets_.Take();
  std::vector<engine::Ref<NetworkBehaviour>>& targets = *lease;
  targets.clear();
  for (std::size_t i = 0; i < object.componentCount(); ++i)
    if (auto* b = dynamic_cast<NetworkBehaviour*>(object.GetComponentAt(i));
        b != nullptr && !b->destroyed() && b->HasRpc(name))
      targets.emplace_back(b);
  if (targets.empty()) {
    Error("RPC \"" + EscapeForLog(name) + "\" has no handler on view " + std::to_string(view.viewId_) +
          " (\"" + object.name + "\"); dropped");
    return;
  }
  for (auto& ref : targets) {
    NetworkBehaviour* b = ref.get();
    // An earlier handler of this same call may have destroyed this one.
    if (b == nullptr) continue;
    // A mismatch is logged for this behaviour alone; the remaining targets still get the call.
    if (b->RunRpc(name, args, info) == NetworkBehaviour::RpcResult::Mismatch)
      Error("RPC \"" + EscapeForLog(name) + "\" on view " + std::to_string(view.viewId_) + ": arguments (" +
            DescribeTypes(args) + ") do not match its handler; dropped");
  }
}

// A nonzero nameCode marks a call whose number has no name in this device's list, so there is no
// handler to look up.
void NetworkClient::HandleRpcEvent(const Message& m) {
  if (m.nameCode != 0) {
    Error("RPC number " + std::to_string(m.nameCode) + " for view " + std::to_string(m.viewId) +
          " is not in this device's call names (another build of game version \"" +
          EscapeForLog(gameVersion_) + "\"?); dropped");
    return;
  }
  NetworkView* view = GetView(m.viewId);
  // This can happen in normal play: DestroyLocally unregisters a view at once, while calls to it
  // may still be under way.
  if (view == nullptr) {
    Warn("RPC \"" + EscapeForLog(m.name) + "\" for view " + std::to_string(m.viewId) +
         ", which does not exist here; dropped");
    return;
  }
  // Message times are in milliseconds and handlers get seconds: 12500 becomes 12.5.
  RunRpc(*view, m.name, m.args, m.actor, static_cast<double>(m.time) / 1000.0);
}

void NetworkClient::RemoveRPCs(NetworkView* view) {
  if (view == nullptr || view->viewId_ == 0 || !room_ || offline_) return;
  Message m;
  m.type = MsgType::RemoveRpcs;
  m.viewId = view->viewId_;
  Queue(m);
}

// ---- instantiation and destruction ----

engine::GameObject* NetworkClient::Instantiate(const std::string& templateName,
                                               const engine::Vector3& position,
                                               const engine::Quaternion& rotation, std::uint8_t group) {
  if (!room_) {
    Error("Instantiate of \"" + templateName + "\" outside a room");
    return nullptr;
  }
  if (!world_.templates().Has(templateName)) {
    Error("Instantiate: no template named \"" + templateName + "\"");
    return nullptr;
  }
  // The -1 makes Spawn allocate new ids from the local actor's range.
  engine::GameObject* object = Spawn(templateName, position, rotation, local_->actor, -1);
  if (object == nullptr) return nullptr;
  // Not null here, since Spawn refuses a template without a view. Only this one id travels: Spawn
  // numbers an object's views consecutively, so the same template built from the same first id
  // gets the same ids.
  NetworkView* root = object->GetComponentInChildren<NetworkView>(true);
  if (!offline_) {
    Message m;
    m.type = MsgType::Instantiate;
    m.viewId = root->viewId_;
    m.name = templateName;
    m.position = position;
    m.rotation = rotation;
    m.group = group;
    // The object already exists here, so a message that cannot be queued has to undo it; otherwise
    // it would live on this device only.
    if (!Queue(m)) {
      DestroyLocally(*root);
      return nullptr;
    }
  }
  return object;
}

// Builds the template and numbers its views, from firstViewId or, if that is negative, from a
// newly allocated run. Returns nullptr, with no view registered, when the template is unknown or
// the ids do not fit the owner.
engine::GameObject* NetworkClient::Spawn(const std::string& templateName, const engine::Vector3& position,
                                         const engine::Quaternion& rotation, std::int32_t owner,
                                         int firstViewId) {
  engine::World::Scope scope(world_);
  engine::GameObject* object = nullptr;
  {
    // The views get their ids before the copy wakes, so its OnCreated already sees them.
    engine::World::CreationBatch batch(world_);
    object = world_.templates().Build(templateName, nullptr);
    if (object == nullptr) {
      Error("Network instantiation of unknown template \"" + EscapeForLog(templateName) + "\"");
      return nullptr;
    }
    object->transform().SetPositionAndRotation(position, rotation);
    std::vector<NetworkView*> views = object->GetComponentsInChildren<NetworkView>(true);
    int first =
        views.empty() ? 0 : (firstViewId < 0 ? AllocateViewIds(static_cast<int>(views.size())) : firstViewId);
    // Zero means no views or no free run. Otherwise the last id must still lie in the owner's
    // range: for owner 3, three views from 3998 would end at 4000, and 4000 / 1000 is 4, so they
    // are refused.
    if (first == 0 || (first + static_cast<int>(views.size()) - 1) / 1000 != owner) {
      Error(views.empty()
                ? "Template \"" + EscapeForLog(templateName) + "\" has no NetworkView; not instantiated"
                : "No free view ids for \"" + EscapeForLog(templateName) + "\"");
      engine::Object::Destroy(object);
      return nullptr;
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
      NetworkView* v = views[i];
      v->viewId_ = first + static_cast<int>(i);
      v->sceneView_ = false;
      // All views of the object share the first id here, so just one of them has a viewId_ equal
      // to its instantiationId_. DestroyActorObjects relies on that.
      v->instantiationId_ = first;
      v->instantiatedRoot_ = object;
      RegisterView(*v);
    }
  }
  return object;
}

// Takes down the whole instantiated object, whichever of its views is passed; a view without a
// root takes its own game object. Sends nothing, so callers queue any message themselves.
void NetworkClient::DestroyLocally(NetworkView& view) {
  engine::GameObject* target = view.instantiatedRoot_.get();
  if (target == nullptr) target = &view.gameObject();
  // Unreachable by id from now on, though the object itself goes at the end of the frame.
  for (NetworkView* v : target->GetComponentsInChildren<NetworkView>(true)) {
    UnregisterView(*v);
  }
  engine::Object::Destroy(target);
}

void NetworkClient::Destroy(engine::GameObject* object) {
  if (object == nullptr) return;
  if (NetworkView* view = object->GetComponentInChildren<NetworkView>(true)) {
    Destroy(view);
  } else {
    engine::Object::Destroy(object);
  }
}

void NetworkClient::Destroy(NetworkView* view) {
  if (view == nullptr) return;
  // An instantiation id of zero means the object was not made by Spawn, so it is removed on this
  // device only.
  if (view->instantiationId_ == 0 || !room_ || offline_) {
    DestroyLocally(*view);
    return;
  }
  if (!view->isMine() && !isMasterClient()) {
    Error("Destroy of view " + std::to_string(view->viewId_) + ", which belongs to another member, refused");
    return;
  }
  Message m;
  m.type = MsgType::Destroy;
  // The instantiation id names the whole object, even when the view passed in is one of its
  // children.
  m.viewId = view->instantiationId_;
  Queue(m);
  DestroyLocally(*view);
}

void NetworkClient::DestroyPlayerObjects(const RoomPlayer& player) {
  if (player) DestroyPlayerObjects(player.actorNumber());
}

void NetworkClient::DestroyPlayerObjects(std::int32_t actor) {
  if (!room_) return;
  if (!offline_) {
    // A member may clear its own objects; clearing another's takes the master client.
    if (!isMasterClient() && actor != local_->actor) {
      Error("DestroyPlayerObjects of actor " + std::to_string(actor) + " refused: not the master client");
      return;
    }
    Message m;
    m.type = MsgType::DestroyPlayer;
    m.actor = actor;
    Queue(m);
  }
  DestroyActorObjects(actor);
}

// Collects first and destroys afterwards, because DestroyLocally erases from views_ and would
// invalidate the iterator of this loop.
void NetworkClient::DestroyActorObjects(std::int32_t actor) {
  std::vector<NetworkView*> gone;
  for (auto& [id, ref] : views_) {
    NetworkView* v = ref.get();
    // Matches one view per object: with views 3001 to 3003 instantiated as 3001, only 3001 is
    // listed, for actor 3. Views with instantiation id zero are passed over.
    if (v != nullptr && v->instantiationId_ == id && id / 1000 == actor) gone.push_back(v);
  }
  for (NetworkView* v : gone) DestroyLocally(*v);
}

// ---- properties ----

void NetworkClient::SetProperties(std::int32_t actor, const Table& changes) {
  if (!room_) {
    Warn("Properties set outside a room ignored");
    return;
  }
  if (offline_) {
    ApplyProperties(actor, changes);
    return;
  }
  // Online the local tables stay unchanged here; they are merged when HandlePropertiesChanged
  // receives a change.
  Message m;
  m.type = MsgType::SetProperties;
  m.actor = actor;
  m.props = changes;
  Queue(m);
}

// Actor 0 stands for the room, which must exist then. The merge comes before the broadcast, so
// callbacks already read the new values, while their argument holds just the changes.
void NetworkClient::ApplyProperties(std::int32_t actor, const Table& changes) {
  if (actor == 0) {
    room_->props_.Merge(changes);
    Broadcast([&](NetworkCallbacks& c) { c.OnRoomPropertiesUpdate(changes); });
    return;
  }
  // Changes for an actor with no record here are dropped without a callback.
  auto record = FindRecord(actor);
  if (!record) return;
  record->props.Merge(changes);
  RoomPlayer player(record);
  Broadcast([&](NetworkCallbacks& c) { c.OnPlayerPropertiesUpdate(player, changes); });
}

void NetworkClient::HandlePropertiesChanged(const Message& m) {
  ApplyProperties(m.actor, m.props);
}

void NetworkClient::SetRoomFlags(bool isOpen, bool isVisible) {
  if (!room_) return;
  if (offline_) {
    room_->isOpen_ = isOpen;
    room_->isVisible_ = isVisible;
    return;
  }
  // Both flags travel together, so a caller changing one must pass the other's current value.
  Message m;
  m.type = MsgType::SetRoomFlags;
  m.isOpen = isOpen;
  m.isVisible = isVisible;
  Queue(m);
}

// ---- state streams ----

void NetworkClient::StreamStep() {
  if (!room_ || offline_ || !transport_ || state_ != ClientState::Joined) return;
  double now = world_.time().realtimeExact();
  if (now < nextStreamAt_) return;
  // Counted from now rather than from the planned time, so a long frame is not followed by a burst
  // of writes. At a rate of 10, a write at 5.03 s puts the next at 5.13 s or later.
  nextStreamAt_ = now + 1.0 / settings_.serializationRate;
  engine::World::Scope scope(world_);
  // Holds Refs, as an OnSerializeView call below may destroy a view still waiting its turn.
  std::vector<engine::Ref<NetworkView>> mine;
  for (auto& [id, ref] : views_) {
    NetworkView* v = ref.get();
    if (v != nullptr && !v->observed.empty() && v->isActiveAndEnabled() && v->isMine()) mine.push_back(ref);
  }
  // Id order, so every run writes alike.
  std::sort(mine.begin(), mine.end(), [](const auto& a, const auto& b) { return a->viewId() < b->viewId(); });
  // Every view's state of this tick goes in one message, so the tick is one datagram.
  Message m;
  m.type = MsgType::Stream;
  for (auto& ref : mine) {
    NetworkView* v = ref.get();
    if (v == nullptr) continue;
    NetworkStream stream(true);
    NetworkMessageInfo info{localPlayer(), time(), v};
    // All observed components write into one stream in list order, and HandleStreamEvent reads in
    // list order, so the lists must agree on every device.
    for (auto& c : v->observed)
      if (auto* o = dynamic_cast<Observable*>(c.get())) o->OnSerializeView(stream, info);
    if (stream.count() == 0) continue;
    ViewState& state = m.states.emplace_back();
    state.viewId = v->viewId();
    StreamCache& cache = streamCaches_[state.viewId];
    // A full state now and then, so a copy that missed one delta or came late catches up within a second.
    const bool mayDelta = cache.deltas < kDeltasBetweenFullStates;
    // An empty previous state forces a full one. After a full state the counter runs from 0 to 9
    // over nine deltas; at 9 the next write is full again and resets it.
    const bool delta =
        EncodeState(stream.values(), mayDelta ? std::span<const Value>(cache.sent) : std::span<const Value>(),
                    state.bytes);
    cache.deltas = delta ? cache.deltas + 1 : 0;
    cache.sent = std::move(stream.values());
    // The server closes a connection over its limits: a state past them is left out, the others go.
    if (state.bytes.size() > settings_.decode.maxStateBytes) {
      Error("State of view " + std::to_string(state.viewId) + " not sent: over the state size limit");
      // Removed only after the log line, since state refers to this very element.
      m.states.pop_back();
      // Receivers never get this state, so the next one must not be a delta on it; an empty base
      // makes it full.
      cache.sent.clear();
      continue;
    }
    // A full message is queued at once and reused for the remaining views; the last partial one
    // goes after the loop.
    if (m.states.size() == settings_.decode.maxStatesPerMessage) {
      Queue(m, false);
      m.states.clear();
    }
  }
  if (!m.states.empty()) Queue(m, false);
  // Set on a stream tick even if no view had anything to write.
  streamWritten_ = true;
}

void NetworkClient::HandleStreamEvent(Message& m) {
  engine::World::Scope scope(world_);
  const NetworkMessageInfo base{GetPlayer(m.actor), static_cast<double>(m.time) / 1000.0, nullptr};
  for (ViewState& state : m.states) {
    NetworkView* view = GetView(state.viewId);
    // Only the member in charge of a view writes its state.
    if (view == nullptr || view->isMine() || m.actor != view->ownerActorNr()) continue;
    StreamCache& cache = streamCaches_[state.viewId];
    std::vector<Value> values;
    // A failed decode leaves cache.received untouched, so the last good state stays the base for
    // later deltas. A missing base is expected after loss and is not logged.
    if (engine::Status decoded = DecodeState(state.bytes, cache.received, settings_.decode, values);
        !decoded) {
      // A delta on a state lost on the way waits for the next full state.
      if (decoded.code() != kNoPreviousState)
        Warn("State of view " + std::to_string(state.viewId) + " dropped: " + decoded.message());
      continue;
    }
    // Copied before the move below, as the next delta needs these values.
    cache.received = values;
    NetworkStream stream(std::move(values));
    NetworkMessageInfo info = base;
    info.view = view;
    // A copy, because a callback may change the view's own list during the loop. Components that
    // are gone give null, which the cast passes on, and are skipped.
    std::vector<engine::Ref<engine::Component>> observed = view->observed;
    for (auto& c : observed)
      if (auto* o = dynamic_cast<Observable*>(c.get())) o->OnSerializeView(stream, info);
  }
}

}  // namespace net
