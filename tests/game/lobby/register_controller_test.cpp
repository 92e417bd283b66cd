/*
 * Plays through the title screen's sign-up form against an embedded service: the fixture opens the
 * form, tests type into its fields, press its buttons and compare the message box with what the
 * service stored. Signing up takes two presses: SignUpBt sends the request, and the OK button of
 * the message box closes the form and, after a success only, logs the new member in. Requests are
 * answered while Settle runs, so results are read after it. Call counts taken beforehand show
 * whether a press sent anything.
 */
#include "game/lobby/register_controller.h"

#include <gtest/gtest.h>

#include "support/title_world.h"

namespace brontel::testing {
namespace {

// Starts each test with the form already open, and offers helpers to fill it and read its box.
class SignUpFormTest : public TitleTest {
 protected:
  void SetUp() override {
    TitleTest::SetUp();
    // The form is reached through the title's own button; if that press fails, the tests have
    // nothing to type into.
    ASSERT_TRUE(Press("TitleMain/RegisterBt"));
    world->Step(0.02f);  // the form's first frame
  }
  void Fill(const std::string& mail, const std::string& id, const std::string& pass,
            const std::string& rePass) {
    Input("RegisterPanel/EmailField")->Type(mail);
    Input("RegisterPanel/RegisterIdField")->Type(id);
    Input("RegisterPanel/RegisterPassField")->Type(pass);
    Input("RegisterPanel/RegisterRePassField")->Type(rePass);
  }
  // A closed box reads as "(hidden)", which keeps it apart from an open box with no text; the
  // sign-up test relies on that while its request is running.
  std::string Message() const { return form->msgPanel->activeSelf() ? form->msgObj->text : "(hidden)"; }
};

TEST_F(SignUpFormTest, EmptyInputsAndDifferingPasswordsSendNothing) {
  struct Row {
    int language;
    const char* mail;
    const char* id;
    const char* pass;
    const char* rePass;
    const char* text;
  };
  const char* kAllKo = "모든 정보를 입력하셔야 가입이 가능합니다.";
  const char* kAllEn = "You need to enter all the information to sign up.";
  // Each of the four inputs is left empty once, then the passwords differ, the last time by case
  // alone: "Secret" against "secret". Language 23 expects Korean text, 13 and 10 English.
  const Row rows[] = {
      {23, "", "rookie", "pw-1", "pw-1", kAllKo},
      {23, "r@mail.test", "", "pw-1", "pw-1", kAllKo},
      {13, "r@mail.test", "rookie", "", "pw-1", kAllEn},
      {10, "r@mail.test", "rookie", "pw-1", "", kAllEn},
      {23, "r@mail.test", "rookie", "pw-1", "pw-2", "암호가 일치하지 않습니다"},
      {13, "r@mail.test", "rookie", "Secret", "secret", "Passwords do not match."},
  };
  for (const Row& row : rows) {
    form->V = row.language;
    // Taken anew per row, so a request from any single row shows up as a difference.
    const int calls = service->AllCalls();
    Fill(row.mail, row.id, row.pass, row.rePass);
    ASSERT_TRUE(Press("RegisterPanel/SignUpBt"));
    Settle();
    EXPECT_EQ(Message(), row.text) << row.language;
    EXPECT_EQ(service->AllCalls(), calls) << "nothing is sent";
  }
  EXPECT_FALSE(StoredFields("rookie", "pw-1"));
}

TEST_F(SignUpFormTest, ASignUpThenItsConfirmationLogsTheNewMemberIn) {
  // These values belong to the profile before the sign-up; the checks at the end tell them apart
  // from the zeros the new record starts with.
  profile->Coin(35);
  profile->Level(4);
  profile->userName("Old Name");
  // A ranking under the old name, which has to be gone once the member is logged in.
  NewRanking("Old Name", 9);
  Fill("rookie@mail.test", "rookie", "Pass-1234", "Pass-1234");
  ASSERT_TRUE(Press("RegisterPanel/SignUpBt"));
  EXPECT_EQ(Message(), "") << "an empty box while the sign-up runs";
  Settle();
  EXPECT_EQ(Message(), "Registration succeeded.");
  EXPECT_TRUE(form->bSuccess);
  EXPECT_EQ(title->ID->text(), "rookie");
  EXPECT_EQ(title->PASS->text(), "Pass-1234");
  auto sent = StoredFields("rookie", "Pass-1234");
  ASSERT_TRUE(sent);
  EXPECT_EQ(
      *sent,
      nlohmann::json({{"COINS", 0}, {"Score", 0}, {"Level", 0}, {"PlayerName", "rookie"}, {"PhotoUrl", ""}}));

  // The count is compared relative to this point, so log-ins made earlier in the test do not
  // disturb it.
  const int logIns = service->Calls("POST /v1/login");
  ASSERT_TRUE(Press("RegisterPanel/RegisterMsgPanel/RegisterMsgOK"));
  Settle();
  EXPECT_EQ(service->Calls("POST /v1/login"), logIns + 1);
  EXPECT_TRUE(LogContains("login Sucess"));
  EXPECT_FALSE(form->msgPanel->activeSelf());
  EXPECT_FALSE(form->gameObject().activeSelf());
  EXPECT_FALSE(title->main->activeSelf());
  EXPECT_FALSE(loginPanel->activeSelf());
  EXPECT_EQ(profile->userName(), "rookie");
  // The variant merge only adds what the record lacks; the profile keeps its own values.
  EXPECT_EQ(profile->Coin(), 35);
  EXPECT_EQ(profile->Level(), 4);
  auto merged = StoredFields("rookie", "Pass-1234");
  ASSERT_TRUE(merged);
  // The sign-up stored COINS but no Coin, so the merge adds Coin with the profile's 35. Score and
  // Level were already there as 0 and stay so, although the profile's level is 4.
  EXPECT_EQ((*merged)["Coin"], 35);
  EXPECT_EQ((*merged)["Weapon0"], 0);
  EXPECT_EQ((*merged)["DailyBonusFlag"], false);
  EXPECT_EQ((*merged)["Score"], 0);
  EXPECT_EQ((*merged)["Level"], 0);
  EXPECT_EQ(RankingsOf("Old Name"), 0u);
  // The password must not reach the log at any point of the sign-up or log-in.
  EXPECT_FALSE(LogContains("Pass-1234"));
}

TEST_F(SignUpFormTest, ATakenIdKeepsTheServicesMessageAndLogsNothingIn) {
  // Takes the id directly at the service, with another address and password, so the form's attempt
  // collides on the user name alone.
  const auto first =
      service->service().SignUp("rookie", "first@mail.test", "other", nlohmann::json::object());
  ASSERT_TRUE(first.ok()) << first.error().message;
  Fill("rookie@mail.test", "rookie", "Pass-1234", "Pass-1234");
  ASSERT_TRUE(Press("RegisterPanel/SignUpBt"));
  Settle();
  EXPECT_EQ(Message(), "This user name is already taken.");
  EXPECT_FALSE(form->bSuccess);
  ASSERT_TRUE(Press("RegisterPanel/RegisterMsgPanel/RegisterMsgOK"));
  Settle();
  EXPECT_FALSE(form->msgPanel->activeSelf());
  EXPECT_FALSE(title->registerPanel->activeSelf());
  // OK after a failure merely closes box and form; the log-in is tied to bSuccess.
  EXPECT_EQ(service->Calls("POST /v1/login"), 0);
  EXPECT_FALSE(client->IsSignedIn());
  EXPECT_TRUE(title->main->activeSelf());
}

// Outside input in the form: the service's typed error in the box, nothing stored under a mangled name.
TEST_F(SignUpFormTest, BadInputsGetTheTypedErrorAndAreStoredExactlyOrNotAtAll) {
  struct Row {
    std::string mail;
    std::string id;
    std::string pass;
    const char* message;  // null: the sign-up succeeds and the id is stored as typed
  };
  const std::string sql = "o'brien\"; DROP TABLE users;--";
  // The oversized inputs have 10000 characters against limits of 64 for the name and 128 for the
  // password. The last row holds quotes and SQL text within those limits, so it must be accepted
  // and come back unchanged.
  const Row rows[] = {
      {"a@mail.test", std::string(10000, 'i'), "pw",
       "The user name must be 1 to 64 characters without control characters."},
      {"b@mail.test", "longpass", std::string(10000, 'p'), "The password must be 1 to 128 characters."},
      {std::string(10000, 'm') + "@mail.test", "longmail", "pw", "The e-mail address is not valid."},
      {"c@mail.test", "ctl\x01\x1b", "pw",
       "The user name must be 1 to 64 characters without control characters."},
      {"d@mail.test", "bad\xff\xfe", "pw", "A text of the request is not valid UTF-8."},
      {"e@mail.test", sql, "x'); DELETE FROM sessions;--", nullptr},
  };
  for (const Row& row : rows) {
    form->bSuccess = false;
    Fill(row.mail, row.id, row.pass, row.pass);
    ASSERT_TRUE(Press("RegisterPanel/SignUpBt"));
    Settle();
    if (row.message != nullptr) {
      EXPECT_EQ(Message(), row.message) << row.id.substr(0, 16);
      // A rejected row must leave no account behind under the very credentials typed.
      EXPECT_FALSE(StoredFields(row.id, row.pass));
    } else {
      EXPECT_EQ(Message(), "Registration succeeded.");
      const auto stored = StoredFields(row.id, row.pass);
      ASSERT_TRUE(stored);
      EXPECT_EQ((*stored)["PlayerName"], row.id);
    }
    // OK hides the form as well, which is why it has to be reopened for the next row.
    ASSERT_TRUE(Press("RegisterPanel/RegisterMsgPanel/RegisterMsgOK"));
    Settle();
    // Open again for the next row (after the last one's automatic log-in the overlay is gone).
    Press("TitleMain/RegisterBt");
    world->Step(0.02f);
  }
  // The last row succeeded, so its OK logged the member in and closed the title's main panel.
  EXPECT_FALSE(title->main->activeSelf());
}

}  // namespace
}  // namespace brontel::testing
