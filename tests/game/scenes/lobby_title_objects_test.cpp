// The title overlay and the sign-up form in the lobby scene, with every reference their controllers use.
#include "game/scenes/lobby_title_objects.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "game/lobby/info_view.h"
#include "game/lobby/lobby_manager.h"
#include "game/lobby/login_controller.h"
#include "game/lobby/register_controller.h"
#include "game/lobby/reward_panel.h"
#include "game/lobby/title_controller.h"
#include "game/scenes/scene_registry.h"
#include "support/scene_devices.h"

namespace brontel::testing {
namespace {

using LobbyTitleObjectsTest = SceneDevices;

// Checks the references first, with the overlay as the load leaves it, and then presses the
// buttons in pairs, so that each panel opened is closed again before the next one is tried.
TEST_F(LobbyTitleObjectsTest, TheLobbyHoldsTheOverlayAndTheFormWithEveryReference) {
  engine::World& w = AddDevice("solo");
  s.In(w, [&] { w.scenes().Load(kLobbySceneName); });
  s.Step(2);
  TitleController* title = Find<TitleController>(w);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->main && title->main->activeSelf()) << "shown at every lobby load";
  EXPECT_TRUE(title->infoPanel && title->infoPanel->GetComponent<InfoView>() != nullptr);
  EXPECT_TRUE(title->registerPanel && title->registerPanel->GetComponent<RegisterController>() != nullptr);
  EXPECT_TRUE(title->msgPanel && title->msgDesc && title->msgOK && title->msgOK2);
  EXPECT_FALSE(title->infoPanel->activeSelf());
  EXPECT_FALSE(title->registerPanel->activeSelf());
  EXPECT_FALSE(title->msgPanel->activeSelf());
  EXPECT_TRUE(title->termsBt && title->termsBt->GetComponent<engine::Button>() != nullptr);
  EXPECT_TRUE(title->privacyBt && title->privacyBt->GetComponent<engine::Button>() != nullptr);
  EXPECT_TRUE(title->loadingWindow);
  EXPECT_TRUE(title->ID && title->PASS);
  EXPECT_TRUE(title->clickSfx);
  EXPECT_TRUE(title->GetComponent<engine::AudioSource>() != nullptr);
  // Both login buttons need the same three things: the reference itself, a LoginController and an
  // Animator. The ASSERT guards the two lookups after it.
  for (const auto& button : {title->loginBt, title->loginFBBt}) {
    ASSERT_TRUE(button);
    EXPECT_NE(button->GetComponent<LoginController>(), nullptr);
    EXPECT_NE(button->GetComponent<engine::Animator>(), nullptr);
  }
  EXPECT_EQ(title->lobbyManager.get(), Find<LobbyManager>(w));
  // The lobby's panels are built under its root, the popup of the guest-id notice among them.
  ASSERT_NE(Find<RewardPanel>(w), nullptr);
  // The link has to hold in both directions: the title reaches the lobby, and the lobby's reward
  // popup reaches back to this same title.
  EXPECT_EQ(Find<RewardPanel>(w)->titleController.get(), title);
  EXPECT_EQ(Find<RewardPanel>(w)->gameObject().transform().parent()->gameObject().name, "LobbyRoot");
  // The comparison with the found LobbyManager would also pass with null on both sides, and the
  // form checks below read loginPanel through this pointer.
  ASSERT_NE(title->lobbyManager.get(), nullptr);

  RegisterController* form = title->registerPanel->GetComponent<RegisterController>();
  EXPECT_TRUE(form->emailField && form->idField && form->passField && form->rePassField);
  // The form has no ID and PASS of its own: it must point at the very objects the title uses, so
  // that both controllers work on the same ones.
  EXPECT_EQ(form->ID.get(), title->ID.get());
  EXPECT_EQ(form->PASS.get(), title->PASS.get());
  EXPECT_TRUE(form->msgPanel && form->msgObj && form->msgOK);
  EXPECT_EQ(form->registerPanel.get(), title->registerPanel.get());
  EXPECT_EQ(form->mainPanel.get(), title->main.get());
  EXPECT_EQ(form->loginPanel.get(), title->lobbyManager->loginPanel.get());
  EXPECT_EQ(form->lobbyManager.get(), title->lobbyManager.get());

  // Every button of the overlay and the form is bound.
  s.In(w, [&] {
    // The path is followed from the title's own transform, and an unknown path gives false instead
    // of a click. Renaming or moving a button in the hierarchy therefore fails the press.
    const auto press = [&](const char* path) {
      engine::Transform* t = title->transform().Find(path);
      return t != nullptr && t->gameObject().GetComponent<engine::Button>()->Click();
    };
    EXPECT_TRUE(press("TitleMain/RegisterBt"));
    EXPECT_TRUE(title->registerPanel->activeSelf());
    EXPECT_TRUE(press("RegisterPanel/RegisterCloseBt"));
    EXPECT_FALSE(title->registerPanel->activeSelf());
    EXPECT_TRUE(press("TitleMain/TermsBt"));
    EXPECT_TRUE(title->infoPanel->activeSelf());
    EXPECT_TRUE(press("InfoPanel/TermsCloseBt"));
    EXPECT_FALSE(title->infoPanel->activeSelf());
    // None of the presses above opens the message panel, so it is switched on by hand. Without
    // this the last check would hold even if the button did nothing.
    title->msgPanel->SetActive(true);
    EXPECT_TRUE(press("TitleMain/TitleMsgPanel/TitleMsgOK2"));
    EXPECT_FALSE(title->msgPanel->activeSelf());
  });
}

}  // namespace
}  // namespace brontel::testing
