#include "services/net/network_behaviour.h"

#include "services/net/network_view.h"

namespace net {

NetworkView* NetworkBehaviour::networkView() const {
  return GetComponent<NetworkView>();
}

void NetworkBehaviour::SetRpc(std::string name, RpcFn fn) {
  for (auto& h : rpcs_) {
    if (h.name == name) {
      h.fn = std::move(fn);
      return;
    }
  }
  rpcs_.push_back({std::move(name), std::move(fn)});
}

bool NetworkBehaviour::HasRpc(std::string_view name) const {
  for (const auto& h : rpcs_)
    if (h.name == name) return true;
  return false;
}

NetworkBehaviour::RpcResult NetworkBehaviour::RunRpc(std::string_view name, const std::vector<Value>& args,
                                                     const NetworkMessageInfo& info) {
  for (auto& h : rpcs_) {
    if (h.name != name) continue;
    // A copy, so a handler that registers handlers does not pull the function out from under itself.
    RpcFn fn = h.fn;
    return fn(*this, args, info) ? RpcResult::Ran : RpcResult::Mismatch;
  }
  return RpcResult::NoHandler;
}

}  // namespace net
