/*
 * Checks where UserData keeps each value: plain properties live in the device preferences, while
 * weapon and item counts are also written to the signed-in user's record. Two tables pair the keys
 * with getters and setters, and the tests walk them through the signed-out and signed-in states.
 * Changes to the record stay local until SaveDB sends them, which a second client confirms by
 * logging in. The remaining tests cover the lifetime of the profile instance, its separation
 * between worlds and the flag that BackendController raises.
 */
#include "game/profile/user_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/profile/backend_controller.h"
#include "support/profile_world.h"

namespace brontel::testing {
namespace {

class UserDataTest : public ProfileTest {
 protected:
  UserData* NewProfile() { return engine::GameObject::Create("UserData")->AddComponent<UserData>(); }
};

// Getter and setter are overloads of one name; the member pointer types here select the right one
// for each entry.
struct IntProperty {
  const char* key;
  int defaultValue;
  int (UserData::*get)() const;
  void (UserData::*set)(int);
};

// Every integer property that lives only in the preferences, with its key and its fresh-install value.
const IntProperty kIntProperties[] = {
    {"Coin", 0, &UserData::Coin, &UserData::Coin},
    {"GameCoin", 0, &UserData::GameCoin, &UserData::GameCoin},
    {"Diamond", 0, &UserData::Diamond, &UserData::Diamond},
    {"Score", 0, &UserData::Score, &UserData::Score},
    {"GameScore", 0, &UserData::GameScore, &UserData::GameScore},
    {"Level", 1, &UserData::Level, &UserData::Level},
    {"LevelRuby", 9, &UserData::LevelRuby, &UserData::LevelRuby},
    {"HP", 100, &UserData::HP, &UserData::HP},
    {"Attack", 10, &UserData::Attack, &UserData::Attack},
    {"XP", 0, &UserData::XPValue, &UserData::XPValue},
    {"GameXP", 0, &UserData::GameXPValue, &UserData::GameXPValue},
    {"LangCode", 10, &UserData::LangCode, &UserData::LangCode},
    {"Language", 23, &UserData::Language, &UserData::Language},  // the device's language
    {"Background", 1, &UserData::Background, &UserData::Background},
    {"Joystick", 1, &UserData::Joystick, &UserData::Joystick},
    {"SFX", 1, &UserData::SFX, &UserData::SFX},
};

// A count kept under two names: the preference key and the field of the user record. They differ
// for weapons, as in weapon3_num and Weapon3, and are equal for items.
struct Stock {
  const char* preference;
  const char* field;
  int (UserData::*get)() const;
  void (UserData::*set)(int);
};

const Stock kStocks[] = {
    {"weapon0_num", "Weapon0", &UserData::Weapon0, &UserData::Weapon0},
    {"weapon1_num", "Weapon1", &UserData::Weapon1, &UserData::Weapon1},
    {"weapon2_num", "Weapon2", &UserData::Weapon2, &UserData::Weapon2},
    {"weapon3_num", "Weapon3", &UserData::Weapon3, &UserData::Weapon3},
    {"weapon4_num", "Weapon4", &UserData::Weapon4, &UserData::Weapon4},
    {"weapon5_num", "Weapon5", &UserData::Weapon5, &UserData::Weapon5},
    {"Item0", "Item0", &UserData::Item0, &UserData::Item0},
    {"Item1", "Item1", &UserData::Item1, &UserData::Item1},
    {"Item2", "Item2", &UserData::Item2, &UserData::Item2},
    {"Item3", "Item3", &UserData::Item3, &UserData::Item3},
};

TEST_F(UserDataTest, FreshInstallReadsDefaultsWithoutCreatingKeysAndWritesGoStraightToPreferences) {
  UserData* profile = NewProfile();
  engine::Prefs& prefs = world->prefs();
  EXPECT_EQ(profile->userName(), "");
  EXPECT_EQ(profile->CountryCode(), "");
  EXPECT_FALSE(prefs.HasKey("PlayerName"));
  EXPECT_FALSE(prefs.HasKey("CountryCode"));
  for (const auto& p : kIntProperties) {
    SCOPED_TRACE(p.key);
    EXPECT_EQ((profile->*p.get)(), p.defaultValue);
    // Comes after the getter on purpose: reading a default must not store it.
    EXPECT_FALSE(prefs.HasKey(p.key));
    (profile->*p.set)(p.defaultValue + 7);
    // The fallback of -1 cannot be confused with a written value. For Level, the default 1 is
    // written as 8 and then replaced by -3 behind the profile's back.
    EXPECT_EQ(prefs.GetInt(p.key, -1), p.defaultValue + 7);
    prefs.SetInt(p.key, -3);  // no copy is kept in memory
    EXPECT_EQ((profile->*p.get)(), -3);
  }
  for (const auto& s : kStocks) EXPECT_EQ((profile->*s.get)(), 0) << s.preference;

  profile->userName("Tanker");
  profile->CountryCode("KR");
  EXPECT_EQ(prefs.GetString("PlayerName"), "Tanker");
  EXPECT_EQ(prefs.GetString("CountryCode"), "KR");
}

TEST_F(UserDataTest, LanguageFollowsTheDeviceUntilOneIsStored) {
  UserData* profile = NewProfile();
  world->device().SetSystemLanguage(10);
  EXPECT_EQ(profile->Language(), 10);
  profile->Language(13);
  // The device language changes again after 13 was stored, and the stored choice has to win.
  world->device().SetSystemLanguage(23);
  EXPECT_EQ(profile->Language(), 13);
}

TEST_F(UserDataTest, SignedOutStocksUseOnlyThePreferencesAndSaveDbSendsNothing) {
  UserData* profile = NewProfile();
  for (const auto& s : kStocks) {
    SCOPED_TRACE(s.preference);
    (profile->*s.set)(4);
    EXPECT_EQ(world->prefs().GetInt(s.preference, -1), 4);
    // Changed past the setter, so the next read shows that the getter goes to the preferences each
    // time.
    world->prefs().SetInt(s.preference, 6);
    EXPECT_EQ((profile->*s.get)(), 6);
  }
  EXPECT_FALSE(world->prefs().HasKey("item0"));  // the item keys are case-sensitive, unlike "Item0"
  const int callsBefore = transport->calls;
  profile->SaveDB();
  EXPECT_EQ(client->InFlight(), 0);
  EXPECT_EQ(transport->calls, callsBefore);
}

TEST_F(UserDataTest, SignedInStocksReadTheRecordAndWriteBothUntilSaveDbSendsThem) {
  SignUp("stock-owner");
  UserData* profile = NewProfile();
  // This is the record the client holds in memory, so what the setters write can be seen through
  // it without a fetch.
  auto user = client->CurrentUser();
  for (const auto& s : kStocks) {
    SCOPED_TRACE(s.field);
    (profile->*s.set)(5);
    EXPECT_EQ(world->prefs().GetInt(s.preference, -1), 5);
    EXPECT_EQ(user->Get(s.field).AsInt(), 5);
    world->prefs().SetInt(s.preference, 9);  // a signed-in read answers the record, not the preference
    EXPECT_EQ((profile->*s.get)(), 5);
  }
  EXPECT_TRUE(user->HasPendingChanges());  // written to the cached record only
  EXPECT_EQ(client->InFlight(), 0);

  // Sends all ten changed fields with one call; after settling, nothing is left pending on the
  // record.
  profile->SaveDB();
  Settle();
  EXPECT_FALSE(user->HasPendingChanges());

  // The service holds the stocks: a log-in on a second device sees them.
  TempDir otherDir;
  engine::WorldConfig otherConfig;
  // A separate directory keeps the second device from picking up the first one's local data.
  otherConfig.dataDir = otherDir.path;
  engine::World other(otherConfig);
  // From here to the end of the test the second world is the current one.
  engine::World::Scope otherScope(other);
  backend::BackendClientConfig otherBackend;
  otherBackend.dataDir = otherDir.path;
  // Sharing the transport puts both clients on the same service, which is the only way the counts
  // can reach the second one.
  otherBackend.transport = transport;
  otherBackend.registerForPush = false;
  auto& otherClient = backend::BackendClient::Install(other, otherBackend);
  bool loggedIn = false;
  otherClient.LogIn("stock-owner", "pass-1234",
                    [&](const std::optional<backend::Error>& error) { loggedIn = !error; });
  // Steps the second world, whose client is waiting for the log-in. `loggedIn` is captured by
  // reference and the loop keeps its scope alive until no request is in flight.
  for (int i = 0; i < 20000 && otherClient.InFlight() > 0; ++i) {
    other.Step(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(loggedIn);
  for (const auto& s : kStocks) EXPECT_EQ(otherClient.CurrentUser()->Get(s.field).AsInt(), 5) << s.field;
}

TEST_F(UserDataTest, SignedInRecordWithoutTheFieldAnswersTheDeviceCount) {
  // Stored before signing up, so the count exists on the device but not in the new user's record.
  world->prefs().SetInt("weapon3_num", 2);
  SignUp("no-fields");
  UserData* profile = NewProfile();
  ASSERT_FALSE(client->CurrentUser()->Has("Weapon3"));
  // A missing field falls back to the preference and does not read as 0.
  EXPECT_EQ(profile->Weapon3(), 2);
}

TEST_F(UserDataTest, NewProfileIsTheInstanceAndSurvivesSceneLoads) {
  world->scenes().Register("Lobby", 0, [] {});
  UserData* first = NewProfile();
  EXPECT_EQ(UserData::instance->backendInit, false);
  for (int v : first->datas) EXPECT_EQ(v, 0);
  EXPECT_EQ(first->datas.size(), 45u);

  // The newest profile takes over as the instance, yet the first is not destroyed; both are still
  // alive after the load.
  UserData* second = NewProfile();
  EXPECT_EQ(UserData::instance.get().get(), second);
  engine::GameObject* scenery = engine::GameObject::Create("Scenery");
  // The reference turns false once its object is gone, which a raw pointer could not show. The
  // plain object's loss proves that the load really cleared the scene.
  engine::Ref<engine::GameObject> sceneryRef(scenery);
  world->scenes().Load("Lobby");
  world->Step(0.02f);
  EXPECT_FALSE(sceneryRef);
  EXPECT_TRUE(first->alive());
  EXPECT_TRUE(second->alive());
  EXPECT_EQ(UserData::instance.get().get(), second);
}

TEST_F(UserDataTest, BackendControllerRaisesTheReadyFlagAtItsFirstFrame) {
  UserData* profile = NewProfile();
  engine::GameObject::Create("Backend")->AddComponent<BackendController>();
  // Adding the controller is not enough; the flag rises when the first frame runs.
  EXPECT_FALSE(profile->backendInit);
  world->Step(0.02f);
  EXPECT_TRUE(profile->backendInit);
}

TEST_F(UserDataTest, ProfilesOfTwoWorldsAreSeparate) {
  UserData* mine = NewProfile();
  // Declared before the world that uses it, so the directory is destroyed after that world.
  TempDir otherDir;
  engine::WorldConfig otherConfig;
  otherConfig.dataDir = otherDir.path;
  engine::World other(otherConfig);
  {
    engine::World::Scope otherScope(other);
    // The instance is looked up per world: the profile made above is not visible from this one.
    EXPECT_FALSE(UserData::instance);
    engine::GameObject::Create("UserData")->AddComponent<UserData>()->Coin(50);
  }
  // With the inner scope closed the first world is current again, and its profile shows neither
  // the other instance nor its 50 coins.
  EXPECT_EQ(UserData::instance.get().get(), mine);
  EXPECT_EQ(mine->Coin(), 0);
}

}  // namespace
}  // namespace brontel::testing
