#pragma once

#include <functional>
#include <string>

#include "game/profile/singleton_component.h"
#include "services/backend/error.h"

namespace brontel {

enum class LoginMode { Manual = 0, Auto = 1 };

// The application object: one per process (per world), kept across scene loads. Later copies in other
// scenes remove their component and leave their object alone.
class Main : public SingletonComponent<Main> {
 public:
  LoginMode loginMode = LoginMode::Manual;

  void OnCreated() override;

  bool IsAutoLoginMode() const { return loginMode == LoginMode::Auto; }
  // No word list is kept: every message passes.
  static bool HasBadWord(const std::string& message);

  // Both accept the error and do nothing, so a failed query ends like one that found nothing.
  void ForceToTitle(const backend::Error& error);
  void ForceToTitle(const std::string& message);

  // The screen-flow hooks of the application; this game drives its screens from the lobby, so they do
  // nothing.
  void OnTitle() {}
  void OnBattle() {}
  void OnMenu() {}
  void ShowLoadingPanel() {}
  void HideLoadingPanel() {}
  void ShowErrorDialogue(const std::string&) {}
  void ShowErrorDialogue(const backend::Error&) {}
  void ShowDialogueOK(const std::string&, const std::function<void()>&) {}
  void ShowDialogueYN(const std::string&, const std::function<void()>&) {}

  // The game's Korean wording of a backend error code; unknown codes read as a network error.
  static std::string GetErrorMessageFromEroorCode(const backend::Error& error);
};

}  // namespace brontel
