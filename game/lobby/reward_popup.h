#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace brontel {

class LobbyManager;

// The daily bonus's result popup: one of its three pictures (gem, gold or item) and the amount.
class RewardPopup : public engine::ComponentOf<RewardPopup> {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> item;
  engine::Ref<engine::Image> coinImg;
  engine::Ref<engine::Image> rubyImg;
  engine::Ref<engine::Text> value;
  engine::Ref<LobbyManager> lobbyManager;

  // Fills the popup for a paid reward of kind `kind` (an Items value) with the profile's picture of that
  // kind, and shows it.
  void ShowReward(int kind);
  void OnClickOk();
};

}  // namespace brontel
