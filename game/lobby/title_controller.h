#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace backend {
struct Error;
class User;
}  // namespace backend

namespace brontel {

class LobbyManager;

// The title overlay over the lobby: guest sign-in bound to the device, member log-in, the sign-up form and
// the legal pages. Every successful log-in merges the device profile with the backend user record.
class TitleController : public engine::ComponentOf<TitleController> {
 public:
  static constexpr const char* kGuestLoginKey = "GUEST_LOGIN";
  static constexpr const char* kGuestMailDomainKey = "guest.mailDomain";
  // The four digits that guest accounts made before per-device secrets were created with.
  static constexpr const char* kGuestPasswordKey = "guest.password";
  static constexpr const char* kDefaultGuestMailDomain = "guest.brontel.example";

  engine::Ref<engine::GameObject> main;  // the overlay's root
  engine::Ref<engine::GameObject> infoPanel;
  engine::Ref<engine::GameObject> registerPanel;
  engine::Ref<engine::GameObject> msgPanel;
  engine::Ref<engine::Text> msgDesc;
  engine::Ref<engine::Button> msgOK;
  engine::Ref<engine::Button> msgOK2;
  engine::Ref<engine::GameObject> termsBt;
  engine::Ref<engine::GameObject> privacyBt;
  engine::Ref<engine::GameObject> loadingWindow;  // may be unset
  engine::Ref<engine::InputField> ID;
  engine::Ref<engine::InputField> PASS;
  int V = 0;
  engine::AudioClipPtr clickSfx;
  engine::Ref<engine::GameObject> loginBt;    // LoginController and an animator with "Click"
  engine::Ref<engine::GameObject> loginFBBt;  // likewise
  std::array<engine::Ref<engine::GameObject>, 4> tanks;
  engine::Ref<engine::Camera> camera;
  engine::Ref<LobbyManager> lobbyManager;

  void OnCreated() override;
  void OnFirstFrame() override;

  void TaskOnClick(int type);
  void TaskOnClick();
  void OnClickClose();
  void OnClickRegister();
  void OnClickRegisterClose();
  void OnClickTermsClose();
  void OnClickLogin();
  void OnClickLogInFacebook();
  void OnClickGuestLogin();

  void processGuestLogin();
  void processLogin();
  void processLoginFB();
  void AddField();
  void ShowGuestLoginPopup();
  void processClickSound();

  // Nothing calls these.
  void reassiagnCharacter();
  void _StartLoad(const std::string& sceneName);
  void InitCallback() {}
  void OnHideGame(bool isGameShown);

 private:
  void ClickSfx();
  void ShowMessage(const std::string& text);
  // The guest sign-in's steps, each run by the completion of the request before it.
  void AfterGuestSignUp(const std::shared_ptr<backend::User>& user,
                        const std::optional<backend::Error>& error);
  void AfterNewGuestLogIn(const std::optional<backend::Error>& error);
  // The guest log-in after the sign-up found the name taken: the device's secret first, then the shared
  // guest password of older accounts, which is then replaced by the secret.
  void LogInExistingGuest();
  void AfterExistingGuestLogIn(const std::string& usedPassword);
  std::string GuestMailDomain() const;
  std::string LegacyGuestPassword() const;
};

}  // namespace brontel
