/*
 * Waits for a scene load, then presses the start in the loaded scene and destroys its own object.
 * Creation subscribes to the world's scene-loaded event, the event schedules EnterPlay by its
 * registered name, and EnterPlay ends the subscription.
 */
#include "game/network/ui_restart_button.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/network/ui_main.h"

namespace brontel {

UIRestartButton::UIRestartButton() {
  Handle("EnterPlay", &UIRestartButton::EnterPlay);
}

UIRestartButton::UIRestartButton(const UIRestartButton& other) : engine::ComponentOf<UIRestartButton>(other) {
  Handle("EnterPlay", &UIRestartButton::EnterPlay);
}

void UIRestartButton::OnCreated() {
  // The handler holds a Ref instead of `this` and tests it on each event, so a load reported after
  // the component is gone does nothing.
  engine::Ref<UIRestartButton> self(this);
  sceneLoadedId_ = world().scenes().AddSceneLoaded([self](const engine::Scene&, engine::LoadSceneMode) {
    // Only the first load after the restart counts: the lobby the HUD is leaving for.
    if (UIRestartButton* button = self.get(); button != nullptr && !button->IsInvoking("EnterPlay"))
      button->Invoke("EnterPlay", kEnterDelaySeconds);
  });
}

void UIRestartButton::OnDestroyed() {
  Unsubscribe();
}

void UIRestartButton::Unsubscribe() {
  if (sceneLoadedId_ != 0) world().scenes().RemoveSceneLoaded(sceneLoadedId_);
  // Zeroing the id makes a repeated call harmless: EnterPlay unsubscribes, and OnDestroyed calls
  // this again.
  sceneLoadedId_ = 0;
}

void UIRestartButton::EnterPlay() {
  if (auto* main = engine::Object::FindObjectOfType<UIMain>())
    main->Play();
  else
    engine::Debug::LogWarning("UIRestartButton: no start buttons in the loaded scene");
  Unsubscribe();
  engine::Object::Destroy(&gameObject());
}

}  // namespace brontel
