#include "game/network/network_scene.h"

#include "engine/core/game_object.h"
#include "game/network/game_manager.h"

namespace brontel {

NetworkScene::NetworkScene() {
  Rpc("CmdCreatePlayer", &NetworkScene::CmdCreatePlayer);
}

NetworkScene::NetworkScene(const NetworkScene& other)
    : engine::ComponentOf<NetworkScene, net::NetworkBehaviour>(other), bFlag(other.bFlag) {
  Rpc("CmdCreatePlayer", &NetworkScene::CmdCreatePlayer);
}

void NetworkScene::OnFirstFrame() {
  auto* view = gameObject().AddComponent<net::NetworkView>();
  view->SetViewId(kViewId);
  networkView = engine::Ref<net::NetworkView>(view);
}

void NetworkScene::CmdCreatePlayer() {
  if (GameManager* gm = GameManager::instance.get().get()) gm->SetTeamColorRev();
}

}  // namespace brontel
