/*
 * Checks the static accessors for member, room and bot values against the storage behind them. A
 * value set for a member goes into its custom properties, ammunition goes into the device
 * preferences with a copy in the properties, and an offline bot answers from its PlayerBot fields.
 * The tests add one or two simulated devices, join a room offline or online and run device code
 * inside s.In. Offline, a write is read back without stepping; online, the simulation has to step
 * before a property change arrives, except that AddScore shows the writer its sum at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/match/player_bot.h"
#include "support/match_world.h"
#include "game/network/player_extensions.h"
#include "game/network/room_extensions.h"
#include "services/net/value.h"

namespace brontel::testing {
namespace {

using PE = PlayerExtensions;

// Adds nothing to MatchWorlds; the separate type gives these tests their own gtest suite name.
struct PropertyAccessors : MatchWorlds {};

// These properties keep the value modulo 256 and read it back without a sign: 300 - 256 gives 44,
// 1000 - 3 * 256 gives 232, and -1 becomes 255. A larger or negative number can't be recovered
// from them.
TEST_F(PropertyAccessors, NumericMemberValuesTravelAsTheirLowByte) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  struct Row {
    int written;
    int read;
  };
  const std::vector<Row> rows = {{0, 0}, {7, 7}, {255, 255}, {256, 0}, {300, 44}, {-1, 255}, {1000, 232}};
  s.In(w, [&] {
    net::RoomPlayer me = C(w).localPlayer();
    for (const Row& row : rows) {
      SCOPED_TRACE(row.written);
      PE::SetLevel(me, row.written);
      PE::SetShield(me, row.written);
      PE::SetTeamColor(me, row.written);
      PE::SetWeapon3(me, row.written);
      EXPECT_EQ(PE::GetLevel(me), row.read);
      EXPECT_EQ(PE::GetShield(me), row.read);
      EXPECT_EQ(PE::GetTeamColor(me), row.read);
      EXPECT_EQ(PE::GetWeapon3(me), row.read);
      // The stored type is checked too, because a correct number alone would not show that the
      // value went in as a byte.
      EXPECT_EQ(me.customProperties().Find("level")->type(), net::ValueType::Byte);
    }
  });
}

// Health changes its stored type with the value: 255 still fits a byte, 264 goes in as Int32. A
// negative value is clamped to 0 before it is stored, so -1 reads as 0 here, where the other
// accessors give 255.
TEST_F(PropertyAccessors, HealthKeepsItsByteAndNeverWraps) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  struct Row {
    int written;
    int read;
    net::ValueType type;
  };
  // A maximum health above a byte (HP 110 with two energy items: 264) must not come back as 8.
  const std::vector<Row> rows = {{100, 100, net::ValueType::Byte},  {255, 255, net::ValueType::Byte},
                                 {264, 264, net::ValueType::Int32}, {300, 300, net::ValueType::Int32},
                                 {0, 0, net::ValueType::Byte},      {-1, 0, net::ValueType::Byte}};
  s.In(w, [&] {
    net::RoomPlayer me = C(w).localPlayer();
    for (const Row& row : rows) {
      SCOPED_TRACE(row.written);
      PE::SetHealth(me, row.written);
      EXPECT_EQ(PE::GetHealth(me), row.read);
      // The rows write to the same member in turn, so they also cover the way back from Int32:
      // after 300, writing 0 must leave a byte.
      EXPECT_EQ(me.customProperties().Find("health")->type(), row.type);
    }
  });
}

TEST_F(PropertyAccessors, MissingValuesAndMissingMembers) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  s.In(w, [&] {
    net::RoomPlayer me = C(w).localPlayer();
    // A member without a team property counts as team 0, while a missing member or view gives -1,
    // so a caller can tell the two apart. Health gives 0 in both cases.
    EXPECT_EQ(PE::GetTeam(me), 0);
    EXPECT_EQ(PE::GetLevel(me), 0);
    EXPECT_EQ(PE::GetHealth(me), 0);
    EXPECT_FALSE(PE::GetTeamCountry(me).has_value());
    EXPECT_FALSE(PE::GetName(me).has_value());
    const net::RoomPlayer nobody;
    EXPECT_EQ(PE::GetTeam(nobody), -1);
    EXPECT_EQ(PE::GetHealth(nobody), 0);
    EXPECT_EQ(PE::GetShield(nobody), 0);
    // The cast gives the null pointer its view type, which picks the view overload over the one
    // taking a RoomPlayer.
    EXPECT_EQ(PE::GetTeam(static_cast<const net::NetworkView*>(nullptr)), -1);
    EXPECT_EQ(PE::GetHealth(static_cast<const net::NetworkView*>(nullptr)), 0);
    PE::SetTeam(nobody, 1);  // nobody to write to: nothing happens
    PE::SetTeamCountry(me, "KR");
    PE::SetName(me, "Tanker");
    EXPECT_EQ(PE::GetTeamCountry(me), "KR");
    EXPECT_EQ(PE::GetName(me), "Tanker");
  });
}

// Reads come from the preference, and the property is a truncated copy: 1000 is read back whole,
// while the property holds 1000 - 3 * 256 = 232. Reading ammunition from the property would lose
// counts above 255.
TEST_F(PropertyAccessors, AmmunitionLivesInTheDevicePreferenceAndIsMirroredAsAByte) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  net::NetworkView* view = Probe(w);
  ASSERT_NE(view, nullptr);
  s.In(w, [&] {
    PE::SetAmmo2(view, 1000, 0);
    // The preference key uses the ammo index less one, so index 0 lands in weapon-1_num, while the
    // mirrored property keeps the index itself, as ammo0.
    EXPECT_EQ(w.prefs().GetInt("weapon-1_num", 0), 1000);
    const net::Value* mirrored = C(w).localPlayer().customProperties().Find("ammo0");
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(*mirrored, net::Value(std::uint8_t{232}));
    EXPECT_EQ(PE::GetAmmo2(view, 0), 1000);

    PE::SetAmmo2(view, 3, 4);  // ammo slot 4 is weapon slot 3
    EXPECT_EQ(w.prefs().GetInt("weapon3_num", 0), 3);
    EXPECT_EQ(PE::DecreaseAmmo2(view, 4, 2), 1);
    EXPECT_EQ(PE::GetAmmo2(view, 4), 1);

    // Taking 1 from an empty slot returns -1 but stores 0, so the caller can see the shortfall and
    // no negative count reaches the preference.
    PE::SetAmmo2(view, 0, 2);
    EXPECT_EQ(PE::DecreaseAmmo2(view, 2, 1), -1);  // the unclamped result
    EXPECT_EQ(PE::GetAmmo2(view, 2), 0);           // stored clamped
    EXPECT_EQ(PE::GetAmmo2(view, 6), 0);           // never written: default 0
  });
}

TEST_F(PropertyAccessors, OnlineWritesArriveEverywhereAndViewsAnswerForTheirOwner) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  JoinOnline(a, b);
  net::NetworkView* bTank = Probe(b);
  ASSERT_NE(bTank, nullptr);
  // The view id is the same on both devices. The pointer from B names B's own object, so A has to
  // look up its copy by id.
  const int viewId = bTank->viewId();
  ASSERT_TRUE(s.StepUntil([&] { return C(a).GetView(viewId) != nullptr; }));
  net::NetworkView* copyOnA = C(a).GetView(viewId);

  s.In(a, [&] {
    // Any device writes any member's properties through the member's tank; the writer still reads the old
    // value until the server has relayed the change.
    PE::SetHealth(copyOnA, 77);
    PE::SetTeam(copyOnA, 1);
    // Member 2 is B: the team written through B's tank is read back from this member below.
    PE::SetName(C(a).GetPlayer(2), "shown name");
    EXPECT_EQ(PE::GetHealth(copyOnA), 0);
  });
  s.Step(4);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    s.In(*w, [&] {
      net::NetworkView* v = C(*w).GetView(viewId);
      EXPECT_EQ(PE::GetHealth(v), 77);
      EXPECT_EQ(PE::GetTeam(v), 1);
      EXPECT_EQ(PE::GetTeam(C(*w).GetPlayer(2)), 1);
      // The tank's name is its owner's nickname, not the "name" property.
      EXPECT_EQ(PE::GetName(v), "b");
      EXPECT_EQ(PE::GetName(C(*w).GetPlayer(2)), "shown name");
    });
  }
}

TEST_F(PropertyAccessors, AddScoreIsSeenAtOnceByTheWriterAndReportedEverywhere) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  JoinOnline(a, b);
  s.Step(2);
  // Events from joining are let in first and then wiped, so the count at the end covers just the
  // two AddScore calls.
  simtest::ManagerOf(a).events.clear();
  simtest::ManagerOf(b).events.clear();
  s.In(a, [&] {
    const std::vector<std::int32_t> sent = RoomExtensions::AddScore(C(a).currentRoom(), 0, 1, false);
    EXPECT_EQ(sent, (std::vector<std::int32_t>{1, 0}));
    // The writer reads the sum before the server relays it.
    EXPECT_EQ(RoomExtensions::GetScore(C(a).currentRoom()), sent);
  });
  // B needs A's point before it adds, because it sends the whole array: starting from {0, 0}, it
  // would overwrite the {1, 0}.
  s.Step(4);
  s.In(b, [&] {
    // Adding nothing still sends the whole array, so every device hears a room change.
    EXPECT_EQ(RoomExtensions::AddScore(C(b).currentRoom(), 1, 0, false), (std::vector<std::int32_t>{1, 0}));
  });
  s.Step(4);
  for (engine::World* w : {&a, &b}) {
    SCOPED_TRACE(w->name());
    EXPECT_EQ(RoomExtensions::GetScore(C(*w).currentRoom()), (std::vector<std::int32_t>{1, 0}));
    int roomChanges = 0;
    for (const std::string& e : simtest::ManagerOf(*w).events) roomChanges += e == "room" ? 1 : 0;
    EXPECT_EQ(roomChanges, 2);
  }
}

TEST_F(PropertyAccessors, RoomValuesAndMalformedScores) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  s.In(w, [&] {
    net::Room* room = C(w).currentRoom();
    RoomExtensions::SetTeamColor0(room, 2);
    RoomExtensions::SetTeamColor1(room, 3);
    EXPECT_EQ(RoomExtensions::GetTeamColor0(room), 2);
    EXPECT_EQ(RoomExtensions::GetTeamColor1(room), 3);
    // The room's team colours keep a full Int32, unlike a member's team colour, which is cut to a
    // byte.
    EXPECT_EQ(room->customProperties().Find("teamcolors0")->type(), net::ValueType::Int32);
    EXPECT_FALSE(RoomExtensions::GetScore(nullptr).has_value());
    // A score a peer wrote in another shape, or a team outside it, changes nothing and does not crash.
    room->SetCustomProperties({{"score", std::vector<std::int32_t>{5}}});
    // Team 1 is index 1, outside an array of one, so the score comes back as it was.
    EXPECT_EQ(RoomExtensions::AddScore(room, 1, 1, false), (std::vector<std::int32_t>{5}));
    room->SetCustomProperties({{"score", "twelve"}});
    EXPECT_FALSE(RoomExtensions::GetScore(room).has_value());
    // Text can't be read as a score, so adding returns an empty array; a caller has to check the
    // size before indexing the result.
    EXPECT_TRUE(RoomExtensions::AddScore(room, 0, 1, false).empty());
  });
}

// A bot tank: a networked object with a PlayerBot, owned by the device that made it.
void AddBotTemplate(engine::World& w) {
  // The builder runs on instantiation, so a device builds its own bot with these values. The
  // shield of 9 differs from the 2 or 3 the tests give the members, so an answer shows which
  // source it came from.
  w.templates().Add("TestBot", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("TestBot", parent);
    go->AddComponent<net::NetworkView>();
    auto* bot = go->AddComponent<PlayerBot>();
    bot->myName = "Bot-7";
    bot->teamIndex = 1;
    bot->health = 40;
    bot->shield = 9;
    bot->ammo = 12;
    return go;
  });
}

// Creates the bot as device `w`, which makes `w` its owner. Returns null when Instantiate fails;
// gtest's ASSERT macros need a void function, so the caller does the check.
net::NetworkView* MakeBot(sim::Simulation& s, engine::World& w) {
  net::NetworkView* view = nullptr;
  s.In(w, [&] {
    engine::GameObject* go =
        net::NetworkClient::Of(w).Instantiate("TestBot", {}, engine::Quaternion::identity());
    view = go != nullptr ? go->GetComponent<net::NetworkView>() : nullptr;
  });
  return view;
}

TEST_F(PropertyAccessors, OfflineABotAnswersFromItsOwnFields) {
  engine::World& w = AddDevice("solo", AddBotTemplate);
  JoinOffline(w);
  net::NetworkView* bot = MakeBot(s, w);
  ASSERT_NE(bot, nullptr);
  s.In(w, [&] {
    net::RoomPlayer me = C(w).localPlayer();
    PE::SetTeam(me, 0);
    PE::SetShield(me, 2);
    EXPECT_EQ(PE::GetTeam(bot), 1);
    EXPECT_EQ(PE::GetShield(bot), 9);
    EXPECT_EQ(PE::GetName(bot), "Bot-7");
    EXPECT_EQ(PE::GetHealth(bot), 40);
    EXPECT_EQ(PE::GetAmmo2(bot, 3), 12);  // whatever the index
    PE::SetHealth(bot, 300);              // a field, not a byte
    PE::SetTeam(bot, 0);
    PE::SetShield(bot, 4);
    // The count goes to ammo and the index becomes currentBullet, as a bot has one count for
    // whatever index is asked.
    PE::SetAmmo2(bot, 5, 2);
    auto* fields = bot->GetComponent<PlayerBot>();
    EXPECT_EQ(fields->health, 300);
    EXPECT_EQ(fields->teamIndex, 0);
    EXPECT_EQ(fields->shield, 4);
    EXPECT_EQ(fields->ammo, 5);
    EXPECT_EQ(fields->currentBullet, 2);
    PE::SetAmmo2(bot, 6, -1);  // no index: the current shot kind stays
    EXPECT_EQ(fields->currentBullet, 2);
    // 6 - 10 returns -4 and stores 0, the same split as for a member's ammunition.
    EXPECT_EQ(PE::DecreaseAmmo2(bot, 2, 10), -4);
    EXPECT_EQ(fields->ammo, 0);
    // The member's own values are untouched.
    EXPECT_EQ(PE::GetTeam(me), 0);
    EXPECT_EQ(PE::GetShield(me), 2);
    EXPECT_FALSE(me.customProperties().Contains("health"));
    // Index 2 would map to weapon1_num for a member. Getting the default of -1 back shows that the
    // bot's ammunition wrote no preference.
    EXPECT_EQ(w.prefs().GetInt("weapon1_num", -1), -1);
  });
}

// Online, a bot's view answers team, shield and name from the member that created it: A reads
// shield 3 and name "b", not the template's 9 and "Bot-7".
TEST_F(PropertyAccessors, OnlineABotKeepsOnlyItsHealthAndAnswersTheRestForItsCreator) {
  engine::World& a = AddDevice("a", AddBotTemplate);
  engine::World& b = AddDevice("b", AddBotTemplate);
  JoinOnline(a, b);
  s.In(b, [&] {
    PE::SetTeam(C(b).localPlayer(), 1);
    PE::SetShield(C(b).localPlayer(), 3);
  });
  net::NetworkView* botOnB = MakeBot(s, b);
  ASSERT_NE(botOnB, nullptr);
  const int id = botOnB->viewId();
  ASSERT_TRUE(s.StepUntil([&] { return C(a).GetView(id) != nullptr; }));
  s.Step(3);
  net::NetworkView* botOnA = C(a).GetView(id);
  s.In(a, [&] {
    EXPECT_EQ(PE::GetTeam(botOnA), 1);
    EXPECT_EQ(PE::GetShield(botOnA), 3);
    EXPECT_EQ(PE::GetName(botOnA), "b");
    EXPECT_EQ(PE::GetTeamCountry(botOnA), std::nullopt);
    // Health is the field of this device's copy: a hit here changes nothing on the creator's device.
    PE::SetHealth(botOnA, 11);
    EXPECT_EQ(PE::GetHealth(botOnA), 11);
    EXPECT_FALSE(C(a).GetPlayer(2).customProperties().Contains("health"));
  });
  s.Step(3);
  // The creator still has the template's 40 after the steps, so the 11 set on A was not relayed.
  s.In(b, [&] { EXPECT_EQ(PE::GetHealth(botOnB), 40); });
}

}  // namespace
}  // namespace brontel::testing
