#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "services/net/network_settings.h"
#include "services/net/network_stream.h"
#include "services/net/room_player.h"
#include "services/net/value_convert.h"

namespace net {

class NetworkView;
class NetworkBehaviour;

namespace detail {

template <class T>
inline constexpr bool kIsInfo = std::is_same_v<std::remove_cvref_t<T>, NetworkMessageInfo>;

// A parameter taken by const reference is handed the call's own value rather than a copy of it.
template <class A>
inline constexpr bool kIsView =
    !kIsInfo<A> && std::is_lvalue_reference_v<A> && std::is_const_v<std::remove_reference_t<A>>;

template <class A>
using RpcSlot =
    std::conditional_t<kIsInfo<A> || kIsView<A>, const std::remove_cvref_t<A>*, std::remove_cvref_t<A>>;

template <class A>
bool ReadRpcArg(const std::vector<Value>& args, std::size_t index, const NetworkMessageInfo& info,
                RpcSlot<A>& out) {
  using T = std::remove_cvref_t<A>;
  if constexpr (kIsInfo<A>) {
    out = &info;
    return true;
  } else if constexpr (kIsView<A>) {
    if (index >= args.size()) return false;
    if constexpr (std::is_same_v<T, Value>) {
      out = &args[index];
    } else {
      out = args[index].GetIf<T>();
    }
    return out != nullptr;
  } else {
    return index < args.size() && FromValue(args[index], out);
  }
}

template <class A>
decltype(auto) PassRpcArg(RpcSlot<A>& slot) {
  if constexpr (kIsInfo<A> || kIsView<A>) {
    return *slot;
  } else {
    return (slot);
  }
}

// Calls method with the call's arguments when their number and exact types match; false otherwise.
template <class D, class... A, std::size_t... I>
bool InvokeRpc(D& self, void (D::*method)(A...), const std::vector<Value>& args,
               const NetworkMessageInfo& info, std::index_sequence<I...>) {
  constexpr std::size_t wire = (std::size_t{0} + ... + (kIsInfo<A> ? 0 : 1));
  if (args.size() != wire) return false;
  std::tuple<RpcSlot<A>...> slots{};
  bool ok = true;
  ((ok = ok && ReadRpcArg<A>(args, I, info, std::get<I>(slots))), ...);
  if (!ok) return false;
  (self.*method)(PassRpcArg<A>(std::get<I>(slots))...);
  return true;
}

}  // namespace detail

// Base of components that take part in networking: a shortcut to the object's NetworkView and the table of
// remote-call handlers by name. A call on a view runs the handler of that name on every NetworkBehaviour of
// the view's object, also while the object is inactive (a dead tank still hears "RpcRespawn").
class NetworkBehaviour : public engine::Component {
 public:
  NetworkBehaviour() = default;
  NetworkBehaviour(const NetworkBehaviour&) = default;

  // The NetworkView of this object, or nullptr.
  NetworkView* networkView() const;

  // Registers a handler. Its parameters are wire types (bool, std::uint8_t, std::int16_t, std::int32_t,
  // float, std::string, Vector3, Quaternion, their arrays, Table), optionally followed by
  // `const NetworkMessageInfo&`. A call whose arguments differ in number or type is logged and dropped. A
  // name registered again replaces the earlier handler, so a derived class overrides its base's.
  template <class D, class... A>
  void Rpc(std::string name, void (D::*method)(A...)) {
    static_assert(std::is_base_of_v<NetworkBehaviour, D>, "remote-call handlers live on NetworkBehaviours");
    static_assert(((kIsWireType<std::remove_cvref_t<A>> || detail::kIsInfo<A>)&&...),
                  "a remote-call parameter must be a wire type or the message info");
    SetRpc(std::move(name), [method](NetworkBehaviour& self, const std::vector<Value>& args,
                                     const NetworkMessageInfo& info) {
      return detail::InvokeRpc(static_cast<D&>(self), method, args, info, std::index_sequence_for<A...>{});
    });
  }
  bool HasRpc(std::string_view name) const;
  enum class RpcResult { NoHandler, Ran, Mismatch };
  RpcResult RunRpc(std::string_view name, const std::vector<Value>& args, const NetworkMessageInfo& info);

 private:
  using RpcFn = std::function<bool(NetworkBehaviour&, const std::vector<Value>&, const NetworkMessageInfo&)>;
  struct RpcHandler {
    std::string name;
    RpcFn fn;
  };
  void SetRpc(std::string name, RpcFn fn);
  std::vector<RpcHandler> rpcs_;
};

// A networked component that also hears the service's connection and room events. Every active, enabled
// one in the world's loaded scenes is told, on the world's main thread, in creation order.
class NetworkCallbacks : public NetworkBehaviour {
 public:
  virtual void OnConnected() {}
  virtual void OnConnectedToMaster() {}
  virtual void OnJoinedLobby() {}
  virtual void OnJoinRandomFailed(short returnCode, const std::string& message) {
    (void)returnCode, (void)message;
  }
  virtual void OnCreateRoomFailed(short returnCode, const std::string& message) {
    (void)returnCode, (void)message;
  }
  virtual void OnJoinRoomFailed(short returnCode, const std::string& message) {
    (void)returnCode, (void)message;
  }
  virtual void OnCreatedRoom() {}
  virtual void OnJoinedRoom() {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(RoomPlayer newPlayer) { (void)newPlayer; }
  virtual void OnPlayerLeftRoom(RoomPlayer otherPlayer) { (void)otherPlayer; }
  virtual void OnPlayerPropertiesUpdate(RoomPlayer target, const Table& changedProps) {
    (void)target, (void)changedProps;
  }
  virtual void OnRoomPropertiesUpdate(const Table& changedProps) { (void)changedProps; }
  virtual void OnMasterClientSwitched(RoomPlayer newMasterClient) { (void)newMasterClient; }
  virtual void OnDisconnected(DisconnectCause cause) { (void)cause; }
};

}  // namespace net
