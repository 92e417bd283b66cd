#include "game/lobby/reward_panel.h"

#include "game/lobby/lobby_manager.h"
#include "game/lobby/title_controller.h"

// Placeholder bodies until the lobby popup's own behaviour lands; the guest-id notice only sets its fields.
namespace brontel {

void RewardPanel::OnEnabled() {}
void RewardPanel::OnDisabled() {}
void RewardPanel::OnPhysicsStep() {}
void RewardPanel::OnClickOk() {}
void RewardPanel::OnClickClose() {
  type = -1;
  gameObject().SetActive(false);
}
void RewardPanel::OnClickCoinShop() {}
void RewardPanel::RateApp() {}
void RewardPanel::PlayClick() {}
void RewardPanel::Close() {}

}  // namespace brontel
