#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace brontel {

class LobbyManager;
class TitleController;

// The lobby popup of the share, review and video rewards and of the guest-id notice. `type` is the lobby
// action code it was opened for (10 for the guest-id notice), -1 while it is closed.
class RewardPanel : public engine::ComponentOf<RewardPanel> {
 public:
  static constexpr int kShare = 1;
  static constexpr int kReview = 2;
  static constexpr int kVideoReward = 3;
  static constexpr int kGuestIdNotice = 10;
  // Seconds the video-reward popup stays before it closes itself and starts the cool-down.
  static constexpr float kVideoRewardSeconds = 2.0f;

  int type = -1;
  engine::Ref<engine::GameObject> okButton;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::Text> desc;
  engine::Ref<engine::Text> desc2;  // guest-id notice only
  engine::Ref<engine::Text> itemValue;
  engine::Ref<engine::GameObject> diamond;
  engine::Ref<engine::GameObject> gold;
  engine::Ref<engine::Image> item;
  engine::AudioClipPtr clickSfx;
  engine::Ref<LobbyManager> lobbyManager;
  engine::Ref<TitleController> titleController;
  bool bReward = false;  // the video-reward timer runs
  float cnt = 0.0f;      // seconds since the video-reward popup opened
  // Scene fields nothing reads.
  engine::Ref<engine::GameObject> itemImg;
  int V = 0;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnPhysicsStep() override;

  void OnClickOk();
  void OnClickClose();
  void OnClickCoinShop();
  // Opens the store page of the application and marks the review reward due; warns instead when the
  // address is not configured.
  void RateApp();

 private:
  void PlayClick();
  void Close();
};

}  // namespace brontel
