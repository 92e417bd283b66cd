#pragma once

#include "engine/core/ref.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_view.h"

namespace brontel {

// Holds the scene's network view with the fixed id 9999.
class NetworkScene : public engine::ComponentOf<NetworkScene, net::NetworkBehaviour> {
 public:
  static constexpr int kViewId = 9999;

  engine::Ref<net::NetworkView> networkView;
  bool bFlag = false;

  NetworkScene();
  NetworkScene(const NetworkScene& other);

  void OnFirstFrame() override;
  void CmdCreatePlayer();
};

}  // namespace brontel
