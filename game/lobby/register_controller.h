#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace brontel {

class LobbyManager;

// The member sign-up form of the title overlay: e-mail, id and the password twice; after a successful
// sign-up, confirming the message logs the new member in.
class RegisterController : public engine::ComponentOf<RegisterController> {
 public:
  engine::Ref<engine::InputField> emailField;
  engine::Ref<engine::InputField> idField;
  engine::Ref<engine::InputField> passField;
  engine::Ref<engine::InputField> rePassField;
  engine::Ref<engine::InputField> ID;  // the log-in inputs the automatic log-in reads
  engine::Ref<engine::InputField> PASS;
  int V = 0;
  engine::Ref<engine::GameObject> msgPanel;
  engine::Ref<engine::Text> msgObj;
  engine::Ref<engine::Button> msgOK;
  bool bSuccess = false;
  engine::Ref<engine::GameObject> registerPanel;
  engine::Ref<engine::GameObject> mainPanel;
  engine::Ref<engine::GameObject> loginPanel;
  engine::AudioClipPtr clickSfx;
  engine::Ref<LobbyManager> lobbyManager;

  void OnFirstFrame() override;

  void OnClickRegisterSignUp();
  void SignUpCoroutoine(const std::string& id, const std::string& mail, const std::string& pass);
  void TaskOnClick();
  void OnClickLogin();
  void AddField();
  void OnClickClose();
  // Nothing calls these.
  void processClickSound();
  void _StartLoad(const std::string& sceneName);

 private:
  void ClickSfx();
  void ShowMessage(const std::string& text);
};

}  // namespace brontel
