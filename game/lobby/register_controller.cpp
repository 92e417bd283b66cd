/*
 * Takes a new member from the filled form to a logged-in lobby in three steps. The sign-up button
 * checks the inputs and creates the backend user, the completion of the following save sets
 * `bSuccess`, and the OK button of the message then starts the log-in. The sign-up hands the id
 * and password to the log-in through the ID and PASS inputs. Backend completions hold a Ref to
 * this component and test it before touching the form.
 */
#include "game/lobby/register_controller.h"

#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/login_merge.h"
#include "game/network/show.h"
#include "game/profile/user_data.h"
#include "services/backend/error.h"
#include "services/backend/user.h"

namespace brontel {

namespace {

// Language value that selects the Korean messages; every other value gets the English ones.
constexpr int kKorean = 23;

}  // namespace

// The language is read once, here; without a profile V keeps the value it had.
void RegisterController::OnFirstFrame() {
  if (UserData* profile = UserData::instance.get().get()) V = profile->Language();
  Show(msgPanel, false);
  if (msgOK) msgOK->onClick.AddListener([this] { TaskOnClick(); });
}

void RegisterController::ClickSfx() {
  if (LobbyManager* lobby = lobbyManager.get()) lobby->ClickSfx();
}

void RegisterController::ShowMessage(const std::string& text) {
  if (msgObj) msgObj->text = text;
  Show(msgPanel, true);
}

void RegisterController::OnClickRegisterSignUp() {
  ClickSfx();
  const auto textOf = [](const engine::Ref<engine::InputField>& field) {
    return field ? field->text() : std::string();
  };
  const std::string mail = textOf(emailField);
  const std::string id = textOf(idField);
  const std::string pass = textOf(passField);
  const std::string rePass = textOf(rePassField);
  std::string message;
  // Tested before the comparison, so two empty passwords are reported as missing input and not
  // accepted as equal.
  if (mail.empty() || id.empty() || pass.empty() || rePass.empty()) {
    message = V == kKorean ? "모든 정보를 입력하셔야 가입이 가능합니다."
                           : "You need to enter all the information to sign up.";
  } else if (pass != rePass) {
    message = V == kKorean ? "암호가 일치하지 않습니다" : "Passwords do not match.";
  } else {
    SignUpCoroutoine(id, mail, pass);
  }
  // After a started sign-up `message` is still empty, so the panel opens without text here, and
  // the completions supply their own.
  ShowMessage(message);
}

void RegisterController::SignUpCoroutoine(const std::string& id, const std::string& mail,
                                          const std::string& pass) {
  auto user = backend::User::New(id, mail, pass);
  user->Add("COINS", backend::Value(0));
  user->Add("Score", backend::Value(0));
  user->Add("Level", backend::Value(0));
  user->Add("PlayerName", backend::Value(id));
  user->Add("PhotoUrl", backend::Value(std::string()));
  // TaskOnClick and OnClickLogin read the credentials back from these inputs, so without them the
  // log-in does not follow.
  if (ID) ID->SetText(id);
  if (PASS) PASS->SetText(pass);
  // Completions may come after the lobby scene has gone; they then do nothing.
  user->SignUp(
      [self = engine::Ref<RegisterController>(this), user](const std::optional<backend::Error>& error) {
        if (error) {
          engine::Debug::Log("msg:" + error->message);
          if (RegisterController* form = self.get()) form->ShowMessage(error->message);
        }
        user->Save([self](const std::optional<backend::Error>& saveError) {
          RegisterController* form = self.get();
          if (form == nullptr || saveError) return;
          // Set only after the save has succeeded; until then the OK button merely closes the
          // panels.
          form->bSuccess = true;
          form->ShowMessage(form->V == kKorean ? "회원가입에 성공했습니다." : "Registration succeeded.");
        });
      });
}

// One OK button serves every message. The log-in starts only with `bSuccess` set and both log-in
// inputs filled, but the register panel is closed in either case.
void RegisterController::TaskOnClick() {
  Show(msgPanel, false);
  if (bSuccess && ID && PASS && !ID->text().empty() && !PASS->text().empty()) {
    engine::Debug::Log("OnClickLogin");
    OnClickLogin();
  }
  Show(registerPanel, false);
}

void RegisterController::OnClickLogin() {
  ClickSfx();
  if (!ID || !PASS || ID->text().empty() || PASS->text().empty()) return;
  // Kept as a copy so that the completions name the profile after the id that was logged in, even
  // if the input has changed by then.
  const std::string id = ID->text();
  backend::User::LogIn(
      id, PASS->text(),
      [self = engine::Ref<RegisterController>(this), id](const std::optional<backend::Error>& error) {
        RegisterController* form = self.get();
        if (form == nullptr) return;
        if (error) {
          engine::Debug::Log("msg:" + error->message);
          return;
        }
        // Comes before the save, which sends the fields added here, and before the profile takes
        // the new name, since the rankings to delete are those of the old one.
        form->AddField();
        auto current = backend::User::Current();
        if (!current) return;
        current->Save([self, id](const std::optional<backend::Error>& saveError) {
          RegisterController* f = self.get();
          if (f == nullptr || saveError) return;
          engine::Debug::Log("login Sucess");
          // The name is set before the lobby processes the user data, so the lobby finds the new
          // one in the profile.
          if (UserData* profile = UserData::instance.get().get()) profile->userName(id);
          if (LobbyManager* lobby = f->lobbyManager.get()) lobby->processUserData();
          f->gameObject().SetActive(false);
          Show(f->mainPanel, false);
          Show(f->loginPanel, false);
        });
      });
}

// Only fills gaps in the record; the profile's own values stay as they are. A "Score" of 0 stored
// at sign-up remains 0, while "XP", which the sign-up does not set, comes from the profile if the
// record still lacks it. The deletion of the old rankings is started even when there is no current
// user or profile.
void RegisterController::AddField() {
  login_merge::DeleteRankingsOfCurrentName();
  auto current = backend::User::Current();
  UserData* profile = UserData::instance.get().get();
  if (!current || profile == nullptr) return;
  login_merge::MergeFields(*current, *profile, /*takeFromRecord=*/false);
}

void RegisterController::OnClickClose() {
  ClickSfx();
  engine::Debug::Log("OnClickClose");
  Show(mainPanel, false);
}

void RegisterController::processClickSound() {
  const UserData* profile = UserData::instance.get().get();
  if (profile == nullptr || profile->SFX() != 1 || !clickSfx) return;
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->PlayOneShot(clickSfx);
}

void RegisterController::_StartLoad(const std::string& sceneName) {
  StartCoroutine(world().scenes().LoadAsync(sceneName));
}

}  // namespace brontel
