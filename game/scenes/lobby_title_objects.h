#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class LobbyManager;
class RegisterController;
class TitleController;

// The title overlay of the lobby scene and its member sign-up form, made in the scene being built:
//   "Title"                TitleController and the audio source of its click sound; parent of the rest
//     "TitleMain"          the overlay's root (`main`): guest, log-in, second-provider, sign-up, close, terms
//                          and privacy buttons, the id and password inputs, the loading window, the message
//                          box
//       "GuestLoginBt"     guest sign-in
//       "LoginBt"          member log-in: LoginController and an animator whose "Click" ends in
//       "EndAnimation" "LoginFBBt"        the second provider's button, the same; it only clicks "IDField",
//       "PASSField", "RegisterBt", "TitleCloseBt", "TermsBt", "PrivacyBt", "LoadingWindow" "TitleMsgPanel"
//       the message box: "TitleMsgDesc", "TitleMsgOK", "TitleMsgOK2"
//     "InfoPanel"          the legal page (InfoView) with "TermsCloseBt"
//     "RegisterPanel"      RegisterController: "EmailField", "RegisterIdField", "RegisterPassField",
//                          "RegisterRePassField", "SignUpBt", "RegisterCloseBt" and its message box
//                          "RegisterMsgPanel" ("RegisterMsgText", "RegisterMsgOK")
// The sign-up form fills the overlay's id and password inputs for its automatic log-in, and hides the
// overlay's root (its `mainPanel`) and the lobby's log-in panel (`loginPanel`) after it; its close button
// closes only the form.
struct LobbyTitleObjects {
  TitleController* title = nullptr;
  RegisterController* form = nullptr;
  engine::GameObject* guestLoginBt = nullptr;
};

inline constexpr float kLoginClickSeconds = 0.25f;

// `lobby` (may be null in a test) is the lobby controller the panels call back; `loginPanel` the lobby's
// log-in panel.
LobbyTitleObjects BuildLobbyTitleObjects(engine::Transform* parent, LobbyManager* lobby,
                                         engine::GameObject* loginPanel);

}  // namespace brontel
