/*
 * Ties a view to the NetworkClient of its world: it registers under its id, asks the client who is
 * in charge and hands it outgoing calls. Ownership is worked out on each question rather than
 * stored, so a scene view follows a change of master by itself.
 */
#include "services/net/network_view.h"

#include "engine/core/world.h"
#include "services/net/network_client.h"

namespace net {

NetworkView::NetworkView(const NetworkView& other) : engine::ComponentOf<NetworkView>(other) {
  observed = other.observed;
}

void NetworkView::SetViewId(int id) {
  NetworkClient& client = NetworkClient::Of(world());
  if (id <= 0) {
    client.world().log().Error("NetworkView: scene view id " + std::to_string(id) + " refused on \"" +
                               gameObject().name + "\"");
    return;
  }
  // The old registration goes while viewId_ still holds the old id, and the new one is made once
  // all three fields are set. An id of 0 was never registered here.
  if (viewId_ != 0) client.UnregisterView(*this);
  viewId_ = id;
  sceneView_ = true;
  instantiationId_ = 0;
  client.RegisterView(*this);
}

std::int32_t NetworkView::ownerActorNr() const {
  if (!isSceneView()) return creatorActorNr();
  const Room* room = NetworkClient::Of(world()).currentRoom();
  // Outside a room a scene view has no owner, and 0 matches no member.
  return room ? room->masterClientId() : 0;
}

RoomPlayer NetworkView::owner() const {
  return NetworkClient::Of(world()).GetPlayer(ownerActorNr());
}

bool NetworkView::isMine() const {
  NetworkClient& client = NetworkClient::Of(world());
  if (client.offlineMode() || !client.inRoom()) return true;
  if (isSceneView()) return client.isMasterClient();
  return creatorActorNr() == client.localPlayer().actorNumber();
}

NetworkView* NetworkView::Find(int viewId) {
  return NetworkClient::Current().GetView(viewId);
}

void NetworkView::OnDestroyed() {
  // Get, not Of: a world being torn down must not make a client just to forget a view.
  if (NetworkClient* client = world().Get<NetworkClient>(); client != nullptr && viewId_ != 0)
    client->UnregisterView(*this);
}

void NetworkView::Send(const std::string& name, RpcTarget target, std::int32_t actor,
                       const std::vector<Value>& args) {
  NetworkClient::Of(world()).SendRpc(*this, name, target, actor, args);
}

}  // namespace net
