/*
 * Builds the title overlay and the member sign-up form, and wires their buttons to the
 * controllers. A TitleController on the root object takes most of the presses, while a
 * RegisterController on the form takes the sign-up press. The form shares the overlay's id and
 * password inputs, its click sound and its main object, so the overlay has to be built first. The
 * overlay's main object, the legal page and the form are siblings under the root, so hiding the
 * main object does not hide the other two.
 */
#include "game/scenes/lobby_title_objects.h"

#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "game/lobby/info_view.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/login_controller.h"
#include "game/lobby/register_controller.h"
#include "game/lobby/title_controller.h"
#include "game/scenes/lobby_settings_objects.h"

namespace brontel {

namespace {

using engine::GameObject;
using engine::Transform;

engine::Button* MakeButton(const char* name, Transform& parent) {
  return GameObject::Create(name, &parent)->AddComponent<engine::Button>();
}

// Puts the animator, the LoginController and the button on one object. The press handler is left
// to the caller, since the two log-in buttons differ only in that and in their names.
GameObject* MakeLoginButton(const char* name, Transform& parent) {
  GameObject* button = GameObject::Create(name, &parent);
  // Created on the first call and then shared by both log-in buttons and by later builds, so a
  // change to this controller would affect them all. Its single "Click" clip raises "EndAnimation"
  // at its end, 0.25 seconds in.
  static const std::shared_ptr<engine::AnimatorController> controller =
      engine::AnimatorController::TriggeredClips(
          "LoginButton", {engine::AnimationClip::WithEndEvent("Click", kLoginClickSeconds, "EndAnimation")});
  button->AddComponent<engine::Animator>(controller);
  button->AddComponent<LoginController>();
  button->AddComponent<engine::Button>();
  return button;
}

// Without `password` the field keeps its default content type.
engine::InputField* MakeInput(const char* name, Transform& parent, bool password) {
  auto* field = GameObject::Create(name, &parent)->AddComponent<engine::InputField>();
  if (password) field->contentType = engine::InputField::ContentType::Password;
  return field;
}

engine::Text* MakeLabel(const char* name, Transform& parent) {
  return GameObject::Create(name, &parent)->AddComponent<engine::Text>();
}

}  // namespace

// `lobby` and `loginPanel` are only stored here, never dereferenced, which is what lets a test
// pass a null lobby.
LobbyTitleObjects BuildLobbyTitleObjects(Transform* parent, LobbyManager* lobby, GameObject* loginPanel) {
  engine::World::CreationBatch batch(engine::World::Current());
  LobbyTitleObjects out;

  GameObject* root = GameObject::Create("Title", parent);
  root->AddComponent<engine::AudioSource>();
  TitleController* title = root->AddComponent<TitleController>();
  // The sound is given the same length as the log-in buttons' click animation.
  title->clickSfx = engine::AudioClip::Make("click", kLoginClickSeconds);
  title->lobbyManager = lobby;
  out.title = title;

  GameObject* main = GameObject::Create("TitleMain", &root->transform());
  Transform& overlay = main->transform();
  title->main = main;
  out.guestLoginBt = &MakeButton("GuestLoginBt", overlay)->gameObject();
  out.guestLoginBt->GetComponent<engine::Button>()->onClick.AddListener(title,
                                                                        &TitleController::OnClickGuestLogin);
  GameObject* loginBt = MakeLoginButton("LoginBt", overlay);
  loginBt->GetComponent<engine::Button>()->onClick.AddListener(title, &TitleController::OnClickLogin);
  title->loginBt = loginBt;
  GameObject* loginFBBt = MakeLoginButton("LoginFBBt", overlay);
  loginFBBt->GetComponent<engine::Button>()->onClick.AddListener(title,
                                                                 &TitleController::OnClickLogInFacebook);
  title->loginFBBt = loginFBBt;
  // The sign-up form is handed these same two inputs further down, so they must exist before it is
  // wired.
  title->ID = MakeInput("IDField", overlay, false);
  title->PASS = MakeInput("PASSField", overlay, true);
  MakeButton("RegisterBt", overlay)->onClick.AddListener(title, &TitleController::OnClickRegister);
  MakeButton("TitleCloseBt", overlay)->onClick.AddListener(title, &TitleController::OnClickClose);
  // The controller binds the terms and privacy buttons itself at its first frame.
  title->termsBt = &MakeButton("TermsBt", overlay)->gameObject();
  title->privacyBt = &MakeButton("PrivacyBt", overlay)->gameObject();
  GameObject* loading = GameObject::Create("LoadingWindow", &overlay);
  // The loading window is the one object this function deactivates; the message boxes, the legal
  // page and the form are left as created.
  loading->SetActive(false);
  title->loadingWindow = loading;

  GameObject* msgPanel = GameObject::Create("TitleMsgPanel", &overlay);
  title->msgPanel = msgPanel;
  title->msgDesc = MakeLabel("TitleMsgDesc", msgPanel->transform());
  // Neither confirm button gets a listener here; the controller receives the buttons themselves.
  title->msgOK = MakeButton("TitleMsgOK", msgPanel->transform());
  title->msgOK2 = MakeButton("TitleMsgOK2", msgPanel->transform());

  GameObject* info = GameObject::Create("InfoPanel", &root->transform());
  // The InfoView must be on the object first, because FillLegalPage works through the component to
  // reach its object and adds the audio source and labels there.
  FillLegalPage(*info->AddComponent<InfoView>());
  MakeButton("TermsCloseBt", info->transform())
      ->onClick.AddListener(title, &TitleController::OnClickTermsClose);
  title->infoPanel = info;

  GameObject* registerPanel = GameObject::Create("RegisterPanel", &root->transform());
  Transform& formRoot = registerPanel->transform();
  title->registerPanel = registerPanel;
  RegisterController* form = registerPanel->AddComponent<RegisterController>();
  form->emailField = MakeInput("EmailField", formRoot, false);
  form->idField = MakeInput("RegisterIdField", formRoot, false);
  form->passField = MakeInput("RegisterPassField", formRoot, true);
  form->rePassField = MakeInput("RegisterRePassField", formRoot, true);
  form->ID = title->ID;
  form->PASS = title->PASS;
  MakeButton("SignUpBt", formRoot)->onClick.AddListener(form, &RegisterController::OnClickRegisterSignUp);
  // Closing goes to the title controller, unlike the sign-up press above, which goes to the form's
  // own controller.
  MakeButton("RegisterCloseBt", formRoot)->onClick.AddListener(title, &TitleController::OnClickRegisterClose);
  GameObject* formMsg = GameObject::Create("RegisterMsgPanel", &formRoot);
  form->msgPanel = formMsg;
  form->msgObj = MakeLabel("RegisterMsgText", formMsg->transform());
  form->msgOK = MakeButton("RegisterMsgOK", formMsg->transform());
  form->registerPanel = registerPanel;
  // The form needs the overlay's main object and the lobby's log-in panel because it hides both
  // after its automatic log-in.
  form->mainPanel = main;
  form->loginPanel = loginPanel;
  form->clickSfx = title->clickSfx;
  form->lobbyManager = lobby;
  out.form = form;
  return out;
}

}  // namespace brontel
