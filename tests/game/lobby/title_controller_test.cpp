/*
 * Tests the title overlay from its buttons down to the accounts stored by a test service: guest
 * sign-up and log-in, member log-in, the merge of the stored record with the local profile, and
 * the overlay's panels. A test prepares the profile or the service's accounts, presses a button,
 * lets the requests finish with Settle, and then compares the profile, labels, preferences, log
 * and stored fields. Launch starts the game again with its preferences kept, whereas Reinstall
 * loses them but keeps the device identifier. Some tests hold back one reply to fix the order in
 * which two requests complete.
 */
#include "game/lobby/title_controller.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/lobby/info_view.h"
#include "game/lobby/login_controller.h"
#include "support/title_world.h"

namespace brontel::testing {
namespace {

using nlohmann::json;

constexpr const char* kGuestButton = "TitleMain/GuestLoginBt";

// The guest button on a device whose guest account does not exist yet.
TEST_F(TitleTest, FirstLaunchCreatesTheGuestAccountAndShowsTheNoticeOnce) {
  // A local value that must turn up in the new account, showing that the record is filled from the
  // profile.
  profile->Coin(20);
  ASSERT_TRUE(Press(kGuestButton));
  Settle();

  // The account carries the device's secret, not the shared guest password.
  const auto fields = StoredFields(DeviceId(), Secret());
  ASSERT_TRUE(fields) << "no guest account with the device's secret";
  // Reading the fields needs the right password, so an empty result shows that the shared one does
  // not open this account.
  EXPECT_FALSE(StoredFields(DeviceId(), kLegacyGuestPassword));
  EXPECT_EQ((*fields)["PlayerName"], DeviceId());
  EXPECT_EQ((*fields)["CountryCode"], "");
  EXPECT_EQ((*fields)["DailyBonusFlag"], false);
  EXPECT_EQ((*fields)["Coin"], 20);
  EXPECT_EQ((*fields)["Weapon3"], 0);
  EXPECT_TRUE(LogContains("login Sucess"));
  EXPECT_FALSE(LogContains(Secret()));

  // The notice in the lobby popup; the overlay is gone.
  EXPECT_TRUE(popupPanel->gameObject().activeSelf());
  EXPECT_EQ(lobby->buttonType, 10);
  EXPECT_EQ(popupPanel->type, 10);
  EXPECT_EQ(popupPanel->desc->text, "Guest Id\n" + DeviceId());
  EXPECT_EQ(popupPanel->desc2->text, "You can log in as a member at any time. All records are preserved.");
  // The notice consists of its two texts: the picture is fully transparent, both currency objects
  // are off and the value is blank.
  EXPECT_EQ(popupPanel->item->color.a, 0.0f);
  EXPECT_FALSE(popupPanel->diamond->activeSelf());
  EXPECT_FALSE(popupPanel->gold->activeSelf());
  EXPECT_EQ(popupPanel->itemValue->text, "");
  EXPECT_FALSE(title->main->activeSelf());
  EXPECT_FALSE(title->gameObject().activeSelf());
  EXPECT_EQ(profile->userName(), DeviceId());

  Launch();
  // The flag outlives the restart, and it is what keeps the direct call below from showing the
  // notice a second time.
  EXPECT_EQ(world->prefs().GetInt("GUEST_LOGIN", 0), 1);
  title->ShowGuestLoginPopup();
  EXPECT_FALSE(popupPanel->gameObject().activeSelf());
}

TEST_F(TitleTest, TheNoticeIsInKoreanForAKoreanProfile) {
  profile->Language(23);
  ASSERT_TRUE(Press(kGuestButton));
  Settle();
  EXPECT_EQ(popupPanel->desc2->text, "언제든지 정회원 로그인을 할 수 있습니다. 모든 기록은 보존됩니다.");
}

TEST_F(TitleTest, AKeptUserOnlyHidesTheOverlay) {
  ASSERT_TRUE(Press(kGuestButton));
  Settle();
  Launch();
  // The lobby's own start-up (its stock push and day check) finishes first.
  Settle();
  // Counted after the start-up traffic has settled; otherwise those requests would be mistaken for
  // ones caused by the button.
  const int calls = service->AllCalls();
  ASSERT_TRUE(client->IsSignedIn());
  ASSERT_TRUE(title->main->activeSelf());
  ASSERT_TRUE(Press(kGuestButton));
  EXPECT_FALSE(title->main->activeSelf());
  // With a user already signed in just the main panel is hidden. A completed guest log-in switches
  // off the whole title object as well.
  EXPECT_TRUE(title->gameObject().activeSelf());
  EXPECT_EQ(client->InFlight(), 0);
  Settle();
  EXPECT_EQ(service->AllCalls(), calls);
}

// After a reinstall the sign-up finds the name taken; the log-in and the second creation request are both
// outstanding and may complete in either order.
class GuestReinstallTest : public TitleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GuestReinstallTest, TheTakenNameTurnsIntoALogInThatPullsTheRecord) {
  const bool logInLast = GetParam();
  ASSERT_TRUE(Press(kGuestButton));
  Settle();
  const std::string id = DeviceId();
  // These values differ from what the fresh profile holds, so finding them there later proves that
  // they came from the record.
  SetStoredFields(id, Secret(), {{"Coin", 750}, {"Level", 7}, {"PlayerName", "Kept Name"}, {"Weapon2", 4}});
  NewRanking(id, 100);
  NewRanking("someone else", 50);

  Reinstall();
  // Must be overwritten by the stored 750; if the local value won, the player would lose the kept
  // record.
  profile->Coin(20);
  const int logIns = service->Calls("POST /v1/login");
  if (logInLast) {
    HoldReply("POST /v1/login");
  } else {
    // The first creation request has to be answered, because its name-taken error is what triggers
    // the log-in; hence one reply is let through and the next one is held.
    HoldReply("POST /v1/users", /*skip=*/1);  // the second creation request
  }
  ASSERT_TRUE(Press(kGuestButton));
  // A held request still counts as in flight, so a count of 1 means that the other answer has
  // arrived and been handled.
  StepUntil([&] { return HasHeld() && client->InFlight() == 1; }, "the first of the two answers");
  if (logInLast) {
    EXPECT_FALSE(LogContains("login Sucess"));
  } else {
    EXPECT_TRUE(LogContains("login Sucess"));
  }
  ReleaseHeld();
  Settle();

  EXPECT_TRUE(LogContains("msg:E409001"));
  // Whichever answer comes last, one log-in is sent; the error of the second creation request must
  // not start another.
  EXPECT_EQ(service->Calls("POST /v1/login"), logIns + 1);
  EXPECT_EQ(profile->Coin(), 750);
  EXPECT_EQ(profile->Level(), 7);
  EXPECT_EQ(profile->userName(), "Kept Name");
  EXPECT_EQ(profile->Weapon2(), 4);
  EXPECT_EQ(lobby->name->text, "Kept Name");
  // The flag is set on this path too, although the notice was not shown.
  EXPECT_EQ(world->prefs().GetInt("GUEST_LOGIN", 0), 1);
  EXPECT_FALSE(popupPanel->gameObject().activeSelf()) << "no notice on this path";
  EXPECT_FALSE(title->main->activeSelf());
  EXPECT_FALSE(title->gameObject().activeSelf());
  EXPECT_EQ(RankingsOf(id), 0u) << "the records of the device identifier go";
  EXPECT_EQ(RankingsOf("someone else"), 1u);
  EXPECT_EQ(LogContains("login Sucess"), true);
}

INSTANTIATE_TEST_SUITE_P(Orders, GuestReinstallTest, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "LogInLast" : "LogInFirst"; });

// A guest account made with the shared four-digit password signs in with it once and is moved to the
// device's secret.
TEST_F(TitleTest, AnOlderGuestAccountMovesToTheDeviceSecret) {
  const std::string id = DeviceId();
  // The account is made directly at the service, so neither the client nor the profile knows about
  // it before the guest button is pressed.
  ASSERT_TRUE(service->service()
                  .SignUp(id, id + "@guest.test", kLegacyGuestPassword, {{"PlayerName", id}, {"Coin", 300}})
                  .ok());
  Reinstall();
  ASSERT_TRUE(Press(kGuestButton));
  Settle();
  EXPECT_EQ(profile->Coin(), 300);
  EXPECT_TRUE(client->IsSignedIn());
  EXPECT_FALSE(title->main->activeSelf());
  // Both checks are needed: the secret opens the account and the shared password has stopped doing
  // so, which means it was replaced rather than added to.
  EXPECT_TRUE(StoredFields(id, Secret()));
  EXPECT_FALSE(StoredFields(id, kLegacyGuestPassword));
  EXPECT_FALSE(LogContains(Secret()));
  EXPECT_FALSE(LogContains(kLegacyGuestPassword));

  // The next reinstall signs in with the secret alone.
  Reinstall();
  const int logIns = service->Calls("POST /v1/login");
  ASSERT_TRUE(Press(kGuestButton));
  Settle();
  // A single log-in call means that the secret was accepted on the first try, with no second
  // attempt using the old password.
  EXPECT_EQ(service->Calls("POST /v1/login"), logIns + 1);
  EXPECT_TRUE(client->IsSignedIn());
}

// A member account made elsewhere, and the member log-in form.
class MemberLogInTest : public TitleTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the sign-up below needs its service. The record has no
    // Level, no stocks and no DailyBonusFlag, and the merge test relies on those gaps.
    TitleTest::SetUp();
    ASSERT_TRUE(service->service()
                    .SignUp("pilot", "pilot@mail.test", "Pass-1234",
                            {{"PlayerName", "Pilot"},
                             {"Coin", 750},
                             {"Score", 40},
                             {"XP", 4},
                             {"CountryCode", "KR"},
                             {"Diamond", 3}})
                    .ok());
  }
  void LogIn(const std::string& id, const std::string& pass) {
    Input("TitleMain/IDField")->Type(id);
    Input("TitleMain/PASSField")->Type(pass);
    ASSERT_TRUE(Press("TitleMain/LoginBt"));
    // The log-in starts when the button's "Click" animation ends.
    for (int i = 0; i < 30; ++i) world->Step(0.02f);
    Settle();
  }
  // The marker keeps a closed panel apart from an open one with an empty text.
  std::string Message() const { return title->msgPanel->activeSelf() ? title->msgDesc->text : "(hidden)"; }
};

TEST_F(MemberLogInTest, EmptyInputsShowTheFixedTextByStoredLanguage) {
  struct Row {
    // Without a value the row runs on a fresh install where no language has been stored.
    std::optional<int> stored;
    const char* id;
    const char* pass;
    const char* text;
  };
  const Row rows[] = {
      {23, "pilot", "", "모든 정보를 정확하게 입력하세요."},
      {23, "", "Pass-1234", "모든 정보를 정확하게 입력하세요."},
      {13, "pilot", "", "Please enter all information correctly."},
      {std::nullopt, "", "", "Please enter all information correctly."},  // the device's language, 10
  };
  for (const Row& row : rows) {
    // Clears the language of the previous row, which the last row depends on.
    Reinstall();
    if (row.stored) {
      profile->Language(*row.stored);
      // Started again so that the title comes up with the language already stored.
      Launch();
    }
    const int calls = service->AllCalls();
    LogIn(row.id, row.pass);
    EXPECT_EQ(Message(), row.text);
    EXPECT_EQ(service->AllCalls(), calls) << "nothing is sent";
  }
}

TEST_F(MemberLogInTest, ALogInMergesDeletesTheOldNamesRecordsAndRefreshesTheLobby) {
  profile->userName("Old Name");
  profile->Coin(20);
  profile->Level(3);
  // Written straight into the preferences. The record has no Weapon3, and the merge must replace
  // this 5 with 0 instead of uploading it.
  world->prefs().SetInt("weapon3_num", 5);
  NewRanking("Old Name", 10);
  NewRanking("Old Name", 11);
  NewRanking("Pilot", 12);
  LogIn("pilot", "Pass-1234");

  EXPECT_EQ(Message(), "(hidden)");
  EXPECT_TRUE(LogContains("login Sucess"));
  EXPECT_FALSE(title->main->activeSelf());
  // Two names are in play: the profile takes the log-in id, while the lobby label shows the
  // record's PlayerName.
  EXPECT_EQ(profile->userName(), "pilot");
  EXPECT_EQ(lobby->name->text, "Pilot");
  EXPECT_EQ(profile->Coin(), 750);
  EXPECT_EQ(profile->Score(), 40);
  EXPECT_EQ(profile->XPValue(), 4);
  EXPECT_EQ(profile->CountryCode(), "KR");
  EXPECT_EQ(profile->Level(), 3) << "a record without Level takes the profile's";
  EXPECT_EQ(profile->Weapon3(), 0) << "a stock the record lacks is added as 0 and read from the record";
  EXPECT_EQ(RankingsOf("Old Name"), 0u);
  // The clean-up goes by the name the profile had before the log-in: both of its entries are
  // deleted and the account's own one stays.
  EXPECT_EQ(RankingsOf("Pilot"), 1u);
  const auto fields = StoredFields("pilot", "Pass-1234");
  ASSERT_TRUE(fields);
  // Gaps are filled in both directions: Level goes from the profile into the record, while missing
  // stocks and the flag get fixed starting values.
  EXPECT_EQ((*fields)["Level"], 3);
  EXPECT_EQ((*fields)["Weapon3"], 0);
  EXPECT_EQ((*fields)["Item0"], 0);
  EXPECT_EQ((*fields)["DailyBonusFlag"], false);
  EXPECT_FALSE(LogContains("Pass-1234"));
}

TEST_F(MemberLogInTest, ARecordWithoutANameGetsTheProfilesName) {
  ASSERT_TRUE(service->service().SignUp("nameless", "n@mail.test", "Pass-1234", {{"Coin", 1}}).ok());
  profile->userName("Local Name");
  LogIn("nameless", "Pass-1234");
  const auto fields = StoredFields("nameless", "Pass-1234");
  ASSERT_TRUE(fields);
  // The profile's name has to be copied into the record before the log-in replaces it with the id;
  // in the other order "nameless" would be stored.
  EXPECT_EQ((*fields)["PlayerName"], "Local Name");
  EXPECT_EQ(lobby->name->text, "Local Name");
  EXPECT_EQ(profile->userName(), "nameless");
}

TEST_F(MemberLogInTest, AServiceErrorShowsTheServicesOwnMessage) {
  LogIn("pilot", "wrong");
  EXPECT_EQ(Message(), "The id or the password is not correct.");
  EXPECT_TRUE(LogContains("msg:The id or the password is not correct."));
  EXPECT_TRUE(title->main->activeSelf());
  EXPECT_FALSE(client->IsSignedIn());
  EXPECT_FALSE(LogContains("wrong"));
}

// Outside input in the log-in form: the service's (or the client's) typed error, nothing stored, no crash.
TEST_F(MemberLogInTest, BadInputsGetTheTypedErrorAndChangeNothing) {
  struct Row {
    std::string id;
    std::string pass;
    const char* message;
  };
  // Covers both length limits, control characters, text that looks like a query and broken UTF-8.
  // The query-like texts are well-formed input, so they get the ordinary wrong-password answer
  // instead of a format error.
  const Row rows[] = {
      {std::string(10000, 'p'), "Pass-1234",
       "The user name must be 1 to 64 characters without control characters."},
      {"pilot", std::string(10000, 'x'), "The password must be 1 to 128 characters."},
      {"pil\x01ot\n", "Pass-1234", "The user name must be 1 to 64 characters without control characters."},
      {"pilot' OR '1'='1", "' OR '1'='1", "The id or the password is not correct."},
      {"pilot", "x'); DROP TABLE users;--", "The id or the password is not correct."},
      {"pilot\xff\xfe", "Pass-1234", "A text of the request is not valid UTF-8."},
  };
  for (const Row& row : rows) {
    LogIn(row.id, row.pass);
    // The label of a failure is cut to 20 characters, as one id is 10000 long.
    EXPECT_EQ(Message(), row.message) << row.id.substr(0, 20);
    EXPECT_FALSE(client->IsSignedIn());
    // Closes the message so that the next row cannot pass on the text left over from this one.
    ASSERT_TRUE(Press("TitleMain/TitleMsgPanel/TitleMsgOK"));
  }
  EXPECT_TRUE(StoredFields("pilot", "Pass-1234")) << "the account is intact";
}

// The merge on records whose fields the game would never write.
TEST_F(MemberLogInTest, FieldsOfTheWrongTypeAreConvertedOrLeftAlone) {
  struct Row {
    json stored;
    int coin;
    int level;
    std::string name;
  };
  // Text is converted if it is a number: "750" gives 750, and "abc" leaves the profile's 20.
  // Fractions are cut, so 750.9 gives 750, and values beyond the int range stop at its limits. A
  // boolean or null leaves the profile's value alone.
  const Row rows[] = {
      {{{"Coin", "abc"}}, 20, 3, "Pilot"},
      {{{"Coin", "750"}}, 750, 3, "Pilot"},
      {{{"Coin", 750.9}, {"Level", 1e30}}, 750, std::numeric_limits<int>::max(), "Pilot"},
      {{{"Level", -1e30}, {"PlayerName", 5}}, 20, std::numeric_limits<int>::min(), "pilot"},
      {{{"Coin", true}, {"Level", nullptr}}, 20, 3, "Pilot"},
  };
  for (const Row& row : rows) {
    json fields = {{"PlayerName", "Pilot"}};
    // A row's field replaces the default one, so the row with PlayerName 5 has no usable text for
    // the name.
    for (const auto& [key, value] : row.stored.items()) fields[key] = value;
    ReplaceStoredFields("pilot", fields);
    // The session of the previous row must end, or its signed-in user would still be there when
    // the form is used.
    if (client->IsSignedIn()) client->LogOut({});
    Settle();
    profile->userName("pilot");
    // The earlier rows changed these values. Without the reset, a row expecting the local 20 and 3
    // would see the 750 or the int limits merged before it.
    profile->Coin(20);
    profile->Level(3);
    Launch();
    LogIn("pilot", "Pass-1234");
    EXPECT_EQ(profile->Coin(), row.coin) << row.stored;
    EXPECT_EQ(profile->Level(), row.level) << row.stored;
    EXPECT_EQ(profile->userName(), "pilot") << "the profile name is the id after a member log-in";
    // When the record's name is not text, the label is empty; it does not fall back to the log-in
    // id.
    EXPECT_EQ(lobby->name->text, row.stored.contains("PlayerName") ? "" : row.name) << row.stored;
  }
}

TEST_F(TitleTest, ButtonsOfTheOverlay) {
  ASSERT_TRUE(Press("TitleMain/RegisterBt"));
  EXPECT_TRUE(title->registerPanel->activeSelf());
  ASSERT_TRUE(Press("RegisterPanel/RegisterCloseBt"));
  EXPECT_FALSE(title->registerPanel->activeSelf());
  ASSERT_TRUE(Press("TitleMain/PrivacyBt"));
  EXPECT_TRUE(title->infoPanel->activeSelf());
  // Privacy and terms share one panel, and type picks the content: 1 here and 0 for the terms
  // below.
  EXPECT_EQ(title->infoPanel->GetComponent<InfoView>()->type, 1);
  ASSERT_TRUE(Press("InfoPanel/TermsCloseBt"));
  EXPECT_FALSE(title->infoPanel->activeSelf());
  ASSERT_TRUE(Press("TitleMain/TermsBt"));
  EXPECT_EQ(title->infoPanel->GetComponent<InfoView>()->type, 0);
  // The second provider's button only clicks.
  const int calls = service->AllCalls();
  ASSERT_TRUE(Press("TitleMain/LoginFBBt"));
  // Waits as long as the member log-in does, so a request started after the click animation would
  // be counted.
  for (int i = 0; i < 30; ++i) world->Step(0.02f);
  EXPECT_EQ(service->AllCalls(), calls);
  EXPECT_TRUE(title->main->activeSelf());
  ASSERT_TRUE(Press("TitleMain/TitleCloseBt"));
  EXPECT_FALSE(title->gameObject().activeSelf());
}

TEST_F(TitleTest, MainIsOnePerWorldAndItsErrorWording) {
  engine::GameObject* later = engine::GameObject::Create("Main2");
  later->AddComponent<Main>();
  world->Step(0.02f);
  // The extra component removes itself within the frame while its object stays, and Instance still
  // returns a Main afterwards.
  EXPECT_EQ(later->GetComponent<Main>(), nullptr);
  EXPECT_NE(Main::Instance(), nullptr);
  EXPECT_FALSE(Main::Instance()->IsAutoLoginMode());
  EXPECT_FALSE(Main::HasBadWord("anything"));
  EXPECT_EQ(Main::GetErrorMessageFromEroorCode({"E401002", ""}), "ID와 비밀번호가 일치하지 않습니다.");
  EXPECT_EQ(Main::GetErrorMessageFromEroorCode({"E409001", ""}), "해당 ID는 이미 사용중입니다.");
  EXPECT_EQ(Main::GetErrorMessageFromEroorCode({"E400004", ""}), "메일 형식이 올바르지 않습니다.");
  // E429001 and E503001 share the maintenance text, the latter with 503 in front, while E500001
  // gets the general network error.
  EXPECT_EQ(Main::GetErrorMessageFromEroorCode({"E429001", ""}), "서버 점검중입니다.");
  EXPECT_EQ(Main::GetErrorMessageFromEroorCode({"E503001", ""}), "503 서버 점검중입니다.");
  EXPECT_EQ(Main::GetErrorMessageFromEroorCode({"E500001", ""}), "네트워크 오류가 발생했습니다.");
}

}  // namespace
}  // namespace brontel::testing
