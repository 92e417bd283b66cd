#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/reused_buffers.h"
#include "services/net/message.h"
#include "services/net/room_player.h"
#include "services/net/value_convert.h"

namespace net {

// The networking service's view of one networked object. Scene views carry a fixed id set by the scene (999,
// 1974, 9999, ...); objects made by NetworkClient::Instantiate get actor x 1000 + n. Views are found by id
// (Find), never kept by pointer across frames.
class NetworkView : public engine::ComponentOf<NetworkView> {
 public:
  NetworkView() = default;
  // A copy starts without an id: two live views never share one.
  NetworkView(const NetworkView& other);

  int viewId() const { return viewId_; }
  // Gives a scene view its fixed id (positive) and makes it findable.
  void SetViewId(int id);
  bool isSceneView() const { return sceneView_; }

  // The member that created the object (0 for a scene view).
  std::int32_t creatorActorNr() const { return isSceneView() ? 0 : viewId_ / 1000; }
  // The member in charge: the creator, or for a scene view the master client.
  std::int32_t ownerActorNr() const;
  RoomPlayer owner() const;
  // Controlled on this device: its owner is the local player (offline, and outside a room, always).
  bool isMine() const;

  // Components written into and read from the view's state stream, in this order (each an Observable).
  std::vector<engine::Ref<engine::Component>> observed;
  void AddObserved(engine::Component* component) { observed.emplace_back(component); }

  // Remote calls on this view: RPC("CmdShoot", RpcTarget::AllViaServer, position, angle). Arguments are wire
  // types (see NetworkBehaviour::Rpc); calls to all run here at once, calls through the server when the
  // server hands them back.
  template <class... A>
  void RPC(const std::string& name, RpcTarget target, A&&... args) {
    auto list = ArgumentLists<std::remove_cvref_t<A>...>().Take();
    AssignValues(*list, std::forward<A>(args)...);
    Send(name, target, 0, *list);
  }
  // To one member.
  template <class... A>
  void RPC(const std::string& name, const RoomPlayer& target, A&&... args) {
    auto list = ArgumentLists<std::remove_cvref_t<A>...>().Take();
    AssignValues(*list, std::forward<A>(args)...);
    Send(name, RpcTarget::Player, target.actorNumber(), *list);
  }

  // The view with this id in the current world, or nullptr.
  static NetworkView* Find(int viewId);

  void OnDestroyed() override;

 private:
  friend class NetworkClient;
  // Argument lists of one signature: each value keeps its type and an array its capacity from call to call,
  // so a call repeated every frame (a shot's position) allocates nothing here.
  template <class... T>
  static engine::ReusedBuffers<std::vector<Value>>& ArgumentLists() {
    thread_local engine::ReusedBuffers<std::vector<Value>> lists;
    return lists;
  }
  template <class... A>
  static void AssignValues(std::vector<Value>& list, A&&... args) {
    list.resize(sizeof...(A));
    [[maybe_unused]] std::size_t i = 0;
    (AssignValue(list[i++], std::forward<A>(args)), ...);
  }
  void Send(const std::string& name, RpcTarget target, std::int32_t actor, const std::vector<Value>& args);

  int viewId_ = 0;
  bool sceneView_ = false;
  int instantiationId_ = 0;  // the root view's id of an instantiated object; 0 for scene views
  engine::Ref<engine::GameObject> instantiatedRoot_;
};

}  // namespace net
