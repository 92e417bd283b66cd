/*
 * Runs the popup's buttons and the timer of the video reward. `type` has to be set before the
 * object is activated, because OnEnabled chooses the visible parts from it, and OnDisabled resets
 * it for the next opening.
 */
#include "game/lobby/reward_panel.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/title_controller.h"
#include "game/network/show.h"
#include "game/network/store_page.h"
#include "game/profile/user_data.h"

namespace brontel {

void RewardPanel::OnEnabled() {
  cnt = 0.0f;
  // The video reward closes itself; every other popup waits for a button.
  const bool buttons = type != kVideoReward;
  Show(okButton, buttons);
  Show(closeButton, buttons);
  if (!buttons) bReward = true;
  Show(diamond, type == kReview);
  Show(gold, type != kReview);
}

void RewardPanel::OnDisabled() {
  cnt = 0.0f;
  type = -1;
  bReward = false;
}

void RewardPanel::OnPhysicsStep() {
  if (type != kVideoReward) return;
  if (bReward) cnt += engine::Time::deltaTime();
  // The limit has to be exceeded: with steps of 0.5 s the popup is still open at 2.0 and closes at
  // 2.5.
  if (bReward && cnt > kVideoRewardSeconds) {
    bReward = false;
    // Written before the lobby is called, so anything that call reads already finds 1.
    world().prefs().SetInt("VIDEO_REWARD", 1);
    if (lobbyManager) lobbyManager->SetVideoRewarDiable();
    cnt = 0.0f;
    gameObject().SetActive(false);
  }
}

void RewardPanel::PlayClick() {
  const UserData* data = UserData::instance.get().get();
  if (data == nullptr || data->SFX() != 1) return;
  if (auto* source = GetComponent<engine::AudioSource>(); source != nullptr && clickSfx)
    source->PlayOneShot(clickSfx);
}

void RewardPanel::Close() {
  gameObject().SetActive(false);
  type = -1;
}

// The action comes before Close, which sets `type` to -1. For a share reward the button only
// closes the popup.
void RewardPanel::OnClickOk() {
  engine::Debug::Log("Guest Info close:" + std::to_string(type));
  PlayClick();
  if (type == kReview) {
    RateApp();
  } else if (type == kGuestIdNotice) {
    engine::Debug::Log("Guest Info close");
    if (titleController) titleController->processGuestLogin();
    if (lobbyManager) lobbyManager->buttonType = -1;
  }
  Close();
}

void RewardPanel::OnClickClose() {
  PlayClick();
  Close();
}

// Leaves the reset of `type` to OnDisabled.
void RewardPanel::OnClickCoinShop() {
  if (lobbyManager) lobbyManager->OnClickCoinShop();
  gameObject().SetActive(false);
}

void RewardPanel::RateApp() {
  // The mark is set only if the store page was opened.
  if (OpenStorePage(world())) world().prefs().SetInt("REVIEW", 1);
}

}  // namespace brontel
