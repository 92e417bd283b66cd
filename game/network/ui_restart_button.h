#pragma once

#include "engine/core/component.h"

namespace brontel {

// Play again: lives on the object "RestartNow" that the match HUD keeps across the load of the lobby, and
// presses the lobby's single-player start 0.5 s after that load, then removes itself.
class UIRestartButton : public engine::ComponentOf<UIRestartButton> {
 public:
  static constexpr float kEnterDelaySeconds = 0.5f;

  UIRestartButton();
  UIRestartButton(const UIRestartButton& other);

  void OnCreated() override;
  void OnDestroyed() override;
  void EnterPlay();

 private:
  void Unsubscribe();
  int sceneLoadedId_ = 0;
};

}  // namespace brontel
