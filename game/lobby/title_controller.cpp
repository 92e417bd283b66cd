/*
 * Drives the title screen: its information and message panels, guest and member log-in, and the
 * step into the lobby. A guest signs up under the device's identifier; if that name is taken, the
 * existing account is logged in instead, with an older shared password as a second try. Each
 * successful log-in then runs AddField to merge the record with the local profile and saves the
 * user, and the screen gives way only once that save succeeds. The backend steps are chained
 * through completions, so their order lies in the callbacks, and each one that uses the controller
 * first checks that it still exists.
 */
#include "game/lobby/title_controller.h"

#include <optional>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/settings.h"
#include "game/lobby/info_view.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/login_controller.h"
#include "game/lobby/login_merge.h"
#include "game/lobby/reward_panel.h"
#include "game/network/show.h"
#include "game/profile/backend_names.h"
#include "game/profile/user_data.h"
#include "services/backend/backend_client.h"
#include "services/backend/error.h"
#include "services/backend/user.h"

namespace brontel {

namespace {

constexpr const char* kPlayerNameKey = "PlayerName";
constexpr const char* kClickTrigger = "Click";
// Compared with the profile's language number; every other value shows the English text.
constexpr int kKorean = 23;
// Written to both the lobby's buttonType and the reward panel's type, which have to agree on what
// the popup is showing.
constexpr int kGuestIdNotice = 10;

// Completions of backend calls may arrive after the lobby scene has gone; they
// then do nothing.
engine::Ref<TitleController> Weak(TitleController* controller) {
  return engine::Ref<TitleController>(controller);
}

// Starts no log-in itself. It tells the button's LoginController whom to serve and which type of
// log-in was pressed, and only then triggers the animation, so the relay is ready before the click
// plays. A button missing either component skips that part.
void PressLoginButton(const engine::Ref<engine::GameObject>& button, TitleController* owner, int type) {
  if (!button) {
    engine::Debug::LogWarning("TitleController: a log-in button is not set");
    return;
  }
  if (auto* relay = button->GetComponent<LoginController>()) {
    relay->owner = engine::Ref<TitleController>(owner);
    relay->type = type;
  }
  if (auto* animator = button->GetComponent<engine::Animator>()) animator->SetTrigger(kClickTrigger);
}

std::string CurrentPlayerName() {
  auto user = backend::User::Current();
  // A signed-in user may not have the field yet; that case and having no user both give an empty
  // name.
  if (!user || !user->Has(kPlayerNameKey)) return {};
  return user->Get(kPlayerNameKey).AsText();
}

}  // namespace

void TitleController::OnCreated() {
  world().device().SetSleepTimeout(engine::kNeverSleep);
}

void TitleController::OnFirstFrame() {
  Show(infoPanel, false);
  Show(registerPanel, false);
  Show(msgPanel, false);
  if (termsBt) {
    // The overload with a number opens the information panel on that page, 0 for terms and 1 for
    // privacy; the one without arguments closes the message panel. The listeners are added at the
    // first frame only, since adding them at each showing would make one press run several times.
    if (auto* button = termsBt->GetComponent<engine::Button>())
      button->onClick.AddListener([this] { TaskOnClick(0); });
  }
  if (privacyBt) {
    if (auto* button = privacyBt->GetComponent<engine::Button>())
      button->onClick.AddListener([this] { TaskOnClick(1); });
  }
  if (msgOK) msgOK->onClick.AddListener([this] { TaskOnClick(); });
  if (msgOK2) msgOK2->onClick.AddListener([this] { TaskOnClick(); });
  // Taken once, so the message in processLogin keeps the language of the first frame.
  // ShowGuestLoginPopup asks the profile afresh.
  if (UserData* profile = UserData::instance.get().get()) V = profile->Language();
}

void TitleController::ClickSfx() {
  if (LobbyManager* lobby = lobbyManager.get()) lobby->ClickSfx();
}

void TitleController::TaskOnClick(int type) {
  ClickSfx();
  if (infoPanel) {
    // Set before the panel is shown, so the view already has its page number when it appears.
    if (auto* view = infoPanel->GetComponent<InfoView>()) view->type = type;
  }
  Show(infoPanel, true);
}

void TitleController::TaskOnClick() {
  ClickSfx();
  Show(msgPanel, false);
}

void TitleController::OnClickClose() {
  ClickSfx();
  gameObject().SetActive(false);
}

void TitleController::OnClickRegister() {
  ClickSfx();
  Show(registerPanel, true);
}

void TitleController::OnClickRegisterClose() {
  ClickSfx();
  Show(registerPanel, false);
}

void TitleController::OnClickTermsClose() {
  ClickSfx();
  Show(infoPanel, false);
}

void TitleController::OnClickLogin() {
  ClickSfx();
  PressLoginButton(loginBt, this, 0);
}

void TitleController::OnClickLogInFacebook() {
  ClickSfx();
  PressLoginButton(loginFBBt, this, 1);
}

void TitleController::OnClickGuestLogin() {
  ClickSfx();
  // A user who is still signed in goes straight on; creating a guest here would replace the
  // session with another account.
  if (backend::User::Current()) {
    Show(main, false);
    return;
  }
  processGuestLogin();
}

std::string TitleController::GuestMailDomain() const {
  const auto* settings = world().Get<engine::Settings>();
  return settings ? settings->GetString(kGuestMailDomainKey, kDefaultGuestMailDomain)
                  : kDefaultGuestMailDomain;
}

std::string TitleController::LegacyGuestPassword() const {
  const auto* settings = world().Get<engine::Settings>();
  // Empty means that no shared password is configured, and LogInExistingGuest then makes no second
  // attempt.
  return settings ? settings->GetString(kGuestPasswordKey, "") : std::string();
}

void TitleController::processGuestLogin() {
  engine::World& w = world();
  // One identifier serves as account name, as the part of the mail address before the @ and as
  // player name, so a later start on the same device meets the same account.
  const std::string deviceId = w.device().uniqueIdentifier();
  w.log().Info(deviceId);
  // The guest account's password is the device's own secret: the name is public
  // (it is the guest's player name on the leaderboard), so a shared password
  // would let anybody sign in as any guest.
  auto user = backend::User::New(deviceId, deviceId + "@" + GuestMailDomain(), w.device().guestSecret());
  // Stored before the service answers, so the local player name is set even when the sign-up
  // fails.
  w.prefs().SetString(kPlayerNameKey, deviceId);
  // The fields are added before SignUp so that the new record is created with them.
  user->Add(kPlayerNameKey, backend::Value(deviceId));
  user->Add("CountryCode", backend::Value(std::string()));
  user->Add(BackendUserKey::DAILYBONUSFLAG, backend::Value(false));

  // The completion holds the user as well, because AfterGuestSignUp saves that same object.
  user->SignUp([self = Weak(this), user](const std::optional<backend::Error>& error) {
    if (TitleController* title = self.get()) title->AfterGuestSignUp(user, error);
  });
}

void TitleController::AfterGuestSignUp(const std::shared_ptr<backend::User>& user,
                                       const std::optional<backend::Error>& error) {
  if (error) {
    engine::Debug::Log("msg:" + error->code);
    // A taken name means that this device already has an account, so it is logged in instead.
    // Other errors are only logged.
    if (error->code == backend::codes::kUserNameTaken) LogInExistingGuest();
  }
  // On the taken-name path this is a second creation request, which fails; only the log-in can succeed.
  user->Save([self = Weak(this)](const std::optional<backend::Error>& saveError) {
    TitleController* title = self.get();
    // A failed save ends the new-guest path here. This keeps it from running beside
    // LogInExistingGuest when the name was taken.
    if (title == nullptr || saveError) return;
    engine::World& w = title->world();
    const std::string id = w.device().uniqueIdentifier();
    w.prefs().SetString(kPlayerNameKey, id);
    backend::User::LogIn(id, w.device().guestSecret(),
                         [self](const std::optional<backend::Error>& logInError) {
                           if (TitleController* t = self.get()) t->AfterNewGuestLogIn(logInError);
                         });
  });
}

void TitleController::AfterNewGuestLogIn(const std::optional<backend::Error>& error) {
  if (error) {
    engine::Debug::Log("msg:" + error->message);
    return;
  }
  // Needs the session that has just begun, as it merges into the current user. The merge itself
  // does not save, so the Save below is what sends the result.
  AddField();
  auto current = backend::User::Current();
  if (!current) return;
  current->Save([self = Weak(this)](const std::optional<backend::Error>& saveError) {
    TitleController* title = self.get();
    // On a failed save the title screen stays open, so the player can press a log-in button again.
    if (title == nullptr || saveError) return;
    engine::Debug::Log("login Sucess");
    // The notice comes before the flag kGuestLoginKey is set, since the popup tests that flag and
    // then sets it itself.
    title->ShowGuestLoginPopup();
    title->gameObject().SetActive(false);
    Show(title->main, false);
  });
}

void TitleController::LogInExistingGuest() {
  const std::string deviceId = world().device().uniqueIdentifier();
  const std::string secret = world().device().guestSecret();
  backend::User::LogIn(
      deviceId, secret, [self = Weak(this), deviceId, secret](const std::optional<backend::Error>& error) {
        TitleController* title = self.get();
        if (title == nullptr) return;
        if (!error) {
          // Passes on which password worked, so that the next step can tell whether the account
          // still has to be moved to the device's secret.
          title->AfterExistingGuestLogIn(secret);
          return;
        }
        const std::string legacy = title->LegacyGuestPassword();
        // A second try makes sense only if the password was the reason for the refusal and there
        // is a different one to offer. Any other error, an empty shared password or one equal to
        // the secret ends here, since repeating the request could not help.
        if (error->code != backend::codes::kWrongIdOrPassword || legacy.empty() || legacy == secret) {
          engine::Debug::Log("msg:" + error->message);
          return;
        }
        // An account made before per-device secrets: its password is still the
        // shared one.
        backend::User::LogIn(deviceId, legacy,
                             [self, legacy](const std::optional<backend::Error>& legacyError) {
                               TitleController* t = self.get();
                               if (t == nullptr) return;
                               if (legacyError) {
                                 engine::Debug::Log("msg:" + legacyError->message);
                                 return;
                               }
                               // Reports the shared password as the one used, which makes
                               // AfterExistingGuestLogIn request the change.
                               t->AfterExistingGuestLogIn(legacy);
                             });
      });
}

void TitleController::AfterExistingGuestLogIn(const std::string& usedPassword) {
  engine::World& w = world();
  const std::string& secret = w.device().guestSecret();
  // After a log-in with the device's secret the two are equal and no change is requested.
  if (usedPassword != secret) {
    // Moved to the device's secret at once; should that fail, the next sign-in
    // on this device tries again.
    backend::BackendClient::Current().ChangePassword(
        usedPassword, secret, [](const std::optional<backend::Error>& error) {
          // The outcome is only logged. Play goes on either way, because the account can still be
          // entered with the password that worked just now.
          if (error) {
            engine::Debug::LogWarning("the guest account keeps its old password for now: " + error->code);
          } else {
            engine::Debug::Log("the guest account now uses this device's secret");
          }
        });
  }
  // Does not wait for the password change; the merge and the save run while that request may still
  // be open.
  AddField();
  auto current = backend::User::Current();
  if (!current) return;
  current->Save([self = Weak(this)](const std::optional<backend::Error>& error) {
    TitleController* title = self.get();
    if (title == nullptr || error) return;
    engine::Debug::Log("login Sucess");
    // An existing guest is marked as informed without seeing the notice, so ShowGuestLoginPopup
    // will return at once on this device.
    title->world().prefs().SetInt(kGuestLoginKey, 1);
    title->gameObject().SetActive(false);
    Show(title->main, false);
    if (LobbyManager* lobby = title->lobbyManager.get()) {
      // Read from the signed-in user after the merge and the save, so the lobby shows the name the
      // record now holds.
      if (lobby->name) lobby->name->text = CurrentPlayerName();
    }
  });
}

void TitleController::ShowMessage(const std::string& text) {
  if (msgDesc) msgDesc->text = text;
  Show(msgPanel, true);
}

void TitleController::processLogin() {
  processClickSound();
  // An unset input field counts as empty and so ends in the same message as one left blank; no
  // request is sent in either case.
  const std::string id = ID ? ID->text() : std::string();
  const std::string pass = PASS ? PASS->text() : std::string();
  if (id.empty() || pass.empty()) {
    ShowMessage(V == kKorean ? "모든 정보를 정확하게 입력하세요."
                             : "Please enter all information correctly.");
    return;
  }
  // The id and the password are never logged; an error shows and logs only the
  // service's own message.
  backend::User::LogIn(id, pass, [self = Weak(this), id](const std::optional<backend::Error>& error) {
    TitleController* title = self.get();
    if (title == nullptr) return;
    if (error) {
      engine::Debug::Log("msg:" + error->message);
      title->ShowMessage(error->message);
      return;
    }
    // Runs only after the log-in has succeeded, since it works on the current user; before that
    // there would be no record to merge with.
    title->AddField();
    auto current = backend::User::Current();
    if (!current) return;
    current->Save([self, id](const std::optional<backend::Error>& saveError) {
      TitleController* t = self.get();
      if (t == nullptr || saveError) return;
      engine::Debug::Log("login Sucess");
      // The profile takes the typed id only after the save has succeeded, so a failed attempt
      // leaves the old user name in place.
      if (UserData* profile = UserData::instance.get().get()) profile->userName(id);
      Show(t->loadingWindow, false);
      Show(t->main, false);
      if (LobbyManager* lobby = t->lobbyManager.get()) {
        // The name label is filled first, then the lobby is told to process the user data, which
        // by now includes the merged record.
        if (lobby->name) lobby->name->text = CurrentPlayerName();
        lobby->processUserData();
      }
    });
  });
}

void TitleController::processLoginFB() {
  ClickSfx();
}

void TitleController::AddField() {
  // Comes before the check below and so also runs without a user or a profile; only the merge
  // needs both. Callers have to save the user afterwards, as nothing here does.
  login_merge::DeleteRankingsOfCurrentName();
  auto current = backend::User::Current();
  UserData* profile = UserData::instance.get().get();
  if (!current || profile == nullptr) return;
  login_merge::MergeFields(*current, *profile, /*takeFromRecord=*/true);
}

void TitleController::ShowGuestLoginPopup() {
  engine::World& w = world();
  // The flag lives in the device's preferences, so the notice appears once per device and not once
  // per account.
  if (w.prefs().GetInt(kGuestLoginKey, 0) == 1) return;
  LobbyManager* lobby = lobbyManager.get();
  if (lobby != nullptr) {
    lobby->buttonType = kGuestIdNotice;
    Show(lobby->popupPanel, true);
    RewardPanel* panel = lobby->popupPanel ? lobby->popupPanel->GetComponent<RewardPanel>() : nullptr;
    if (panel != nullptr) {
      panel->type = kGuestIdNotice;
      if (panel->desc) panel->desc->text = "Guest Id\n" + w.device().uniqueIdentifier();
      const UserData* profile = UserData::instance.get().get();
      if (panel->desc2) {
        // Without a profile the English text is used.
        panel->desc2->text = profile != nullptr && profile->Language() == kKorean
                                 ? "언제든지 정회원 로그인을 할 수 있습니다. 모든 기록은 "
                                   "보존됩니다."
                                 : "You can log in as a member at any time. All records are "
                                   "preserved.";
      }
      // The popup is shared with rewards, so the picture is made transparent and the gem, gold and
      // amount parts are cleared to leave only the two texts.
      if (panel->item) panel->item->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
      Show(panel->diamond, false);
      Show(panel->gold, false);
      if (panel->itemValue) panel->itemValue->text.clear();
    }
  }
  // Set even when no lobby was there to show the notice, so it is not attempted again later.
  w.prefs().SetInt(kGuestLoginKey, 1);
}

void TitleController::processClickSound() {
  const UserData* profile = UserData::instance.get().get();
  // Silent unless the profile's sound setting is exactly 1 and a clip is set. Unlike ClickSfx,
  // this plays from the title's own audio source and does not need the lobby.
  if (profile == nullptr || profile->SFX() != 1 || !clickSfx) return;
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) source->PlayOneShot(clickSfx);
}

void TitleController::reassiagnCharacter() {
  engine::Camera* cam = camera.get();
  if (cam == nullptr) return;
  const float width = static_cast<float>(world().device().screenWidth());
  const float height = static_cast<float>(world().device().screenHeight());
  for (std::size_t i = 0; i < tanks.size(); ++i) {
    if (!tanks[i]) continue;
    // Spreads the tanks over fifths of the screen width: at 1000 pixels the first four stand at
    // 200, 400, 600 and 800, and a fifth would land on the right edge. The place follows the
    // index, so an unset entry leaves its gap and the others do not move up.
    const float x = width * static_cast<float>(i + 1) / 5.0f;
    tanks[i]->transform().SetPosition(cam->ScreenToWorldPoint(engine::Vector3(x, height * 0.5f, 10.0f)));
  }
}

void TitleController::_StartLoad(const std::string& sceneName) {
  // The load runs as a coroutine of this component, so the call returns before the scene is ready.
  StartCoroutine(world().scenes().LoadAsync(sceneName));
}

void TitleController::OnHideGame(bool isGameShown) {
  // A scale of 0 halts scaled game time while the game is hidden, and showing it again sets the
  // scale to 1 whatever it was before.
  world().time().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace brontel
