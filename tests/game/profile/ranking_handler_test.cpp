/*
 * Exercises saving, deleting and listing ranking records through RankingHandler, and the reading
 * of a record into RankingInfo. The fixture builds Main and a handler with its DataStoreCoroutine;
 * a test starts an operation, lets the requests finish with Settle or RunToEnd, and then inspects
 * the stored records through Rankings. A save looks for records of the name first, and the result
 * decides between creating one and overwriting one, so most tests prepare the store before the
 * call. Several also check log messages to tell which branch was taken.
 */
#include "game/profile/ranking_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/profile/main.h"
#include "support/profile_world.h"
#include "services/backend/utc_time.h"

namespace brontel::testing {
namespace {

class RankingHandlerTest : public ProfileTest {
 protected:
  RankingHandlerTest() {
    // The scene builds nothing, so whatever is alive after loading it was carried over from
    // before.
    world->scenes().Register("Lobby", 0, [] {});
    engine::GameObject::Create("Main")->AddComponent<Main>();
    // As a scene builder does: both components are in place when the handler wakes.
    engine::World::CreationBatch batch(*world);
    engine::GameObject* object = engine::GameObject::Create("RankingHandler");
    object->AddComponent<RankingHandler>();
    object->AddComponent<DataStoreCoroutine>();
  }

  // Dereferences the instance unchecked, so it may be used only while a handler exists.
  RankingHandler& handler() { return *RankingHandler::Instance(); }

  // Runs the top list to its end on a separate object and returns the list it yielded. The routine
  // stays in a local variable because the value is read from it after the run.
  std::vector<RankingInfo> TopList(int num) {
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto* host = panel->AddComponent<DataStoreCoroutine>();  // any component can run the list
    auto list = handler().FindRankingCoroutine(num);
    RunToEnd(host->StartCoroutine(list));
    EXPECT_TRUE(list.HasValue());
    return list.Last();
  }
};

TEST_F(RankingHandlerTest, HandlerTakesItsWaitsAndOutlivesSceneLoads) {
  // The handler picks up the component from its own object; nothing in the fixture assigns this
  // field.
  EXPECT_EQ(handler().dataStoreCoroutine.get(), handler().GetComponent<DataStoreCoroutine>());
  world->scenes().Load("Lobby");
  world->Step(0.02f);
  ASSERT_NE(RankingHandler::Instance(), nullptr);
  EXPECT_NE(handler().dataStoreCoroutine.get(), nullptr);
}

TEST_F(RankingHandlerTest, FirstSaveCreatesTheRecordAndTheNextOverwritesItEvenWithALowerScore) {
  // Display names are the player's own text: quotes and SQL pieces are stored as they are.
  const std::string names[] = {"Tanker", "O'Neil\"); DROP TABLE objects;--", "탱커 %_*"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // Cleared for each name, so the messages checked below cannot come from the previous one.
    world->log().Clear();
    handler().SaveRankDataCoroutine(name, "", 500, 3);
    // Checked before Settle: this message is written during the call itself, not on a later frame.
    EXPECT_TRUE(world->log().Contains("SaveRankDataCoroutine 0"));
    Settle();
    EXPECT_TRUE(world->log().Contains("objList.Count == 0"));
    auto stored = Rankings(name);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Get("name").AsText(), name);
    EXPECT_EQ(stored[0]->Get("score").AsInt(), 500);
    EXPECT_TRUE(stored[0]->Get("country").IsText());  // the empty country is stored as text
    EXPECT_EQ(stored[0]->Get("country").AsText(), "");
    EXPECT_EQ(stored[0]->Get("level").AsInt(), 3);

    // The lower score replaces the higher one: 500 becomes 200, as the record holds the latest
    // result and not the best.
    handler().SaveRankDataCoroutine(name, "KR", 200, 4);
    Settle();
    EXPECT_TRUE(world->log().Contains("objList.Count > 0"));
    stored = Rankings(name);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Get("score").AsInt(), 200);
    EXPECT_EQ(stored[0]->Get("country").AsText(), "KR");
    EXPECT_EQ(stored[0]->Get("level").AsInt(), 4);
  }
  // Six saves under three names leave three records, so the second save of a name adds none.
  EXPECT_EQ(Rankings().size(), 3u);
}

TEST_F(RankingHandlerTest, TwoRecordsOfOneNameSaveUpdatesTheFirstAndDeleteRemovesBoth) {
  auto older = NewRanking("Twin", 10, "JP", 1);
  auto newer = NewRanking("Twin", 20, "JP", 2);
  NewRanking("Other", 30, "US", 3);

  handler().SaveRankDataCoroutine("Twin", "KR", 99, 5);
  Settle();
  auto twins = Rankings("Twin");
  ASSERT_EQ(twins.size(), 2u);
  // The first record takes the new score, from 10 to 99, while the later one keeps its 20.
  EXPECT_EQ(twins[0]->Id(), older->Id());
  EXPECT_EQ(twins[0]->Get("score").AsInt(), 99);
  EXPECT_EQ(twins[1]->Get("score").AsInt(), 20);

  // The delete runs on the persistent handler, so a scene load does not cut it short.
  handler().DeletePlayer("Twin");
  world->scenes().Load("Lobby");
  // The removals can be sent only after the find by name has answered, so a second round of
  // settling follows the first.
  Settle();
  Settle();
  EXPECT_EQ(Rankings("Twin").size(), 0u);
  EXPECT_EQ(Rankings("Other").size(), 1u);
  EXPECT_TRUE(world->log().Contains("objectId:" + older->Id()));
  EXPECT_TRUE(world->log().Contains("objectId:" + newer->Id()));
}

TEST_F(RankingHandlerTest, AnotherDevicesRecordOfTheSameNameStaysItsOwnAndThisDeviceGetsOneOfItsOwn) {
  // Another device, with a player who chose the same name, made its record first.
  const nlohmann::json install = {{"deviceId", "other-device"}, {"applicationId", "brontel"}};
  // Goes to the transport directly instead of through the client, so the fixture's client keeps
  // its own installation and the reply can be read at once.
  const backend::ApiReply registered =
      transport->Call(backend::ApiRequest{"POST", "/v1/installations", install.dump(), ""});
  ASSERT_EQ(registered.status, 200) << registered.body;
  const std::string otherCredential =
      nlohmann::json::parse(registered.body).value("deviceCredential", std::string());
  ASSERT_FALSE(otherCredential.empty());
  const nlohmann::json fields = {{"fields", {{"name", "Twin"}, {"score", 70}, {"country", "JP"}, {"level", 2}}}};
  backend::ApiRequest create{"POST", "/v1/classes/Ranking", fields.dump(), ""};
  // This credential makes the record belong to the other device; the fixture's own client does not
  // use it.
  create.deviceCredential = otherCredential;
  ASSERT_EQ(transport->Call(create).status, 201);
  // Puts a second between the two records, so the other device's is the older; the checks below
  // expect it at index 0.
  clockMs += 1000;

  for (const int score : {40, 55}) {  // the second save finds this device's record after the other one
    SCOPED_TRACE(score);
    handler().SaveRankDataCoroutine("Twin", "KR", score, 5);
    Settle();
    Settle();
    const auto twins = Rankings("Twin");
    // The save of 40 adds a record next to the foreign one, and the save of 55 overwrites that
    // same record, so the count stays at two and the 70 is untouched.
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0]->Get("score").AsInt(), 70);
    EXPECT_EQ(twins[0]->Get("country").AsText(), "JP");
    EXPECT_EQ(twins[1]->Get("score").AsInt(), score);
    EXPECT_EQ(twins[1]->Get("country").AsText(), "KR");
  }
}

TEST_F(RankingHandlerTest, TopListHoldsTheBestInScoreOrder) {
  // 16:00 UTC plus nine hours is 01:00 on the next day, so a date taken in UTC would read
  // 2027/01/01 and fail the check. Dividing by one millisecond turns the duration into a plain
  // count.
  clockMs =
      backend::ParseUtcTime("2027-01-01T16:00:00.000Z")->time_since_epoch() / std::chrono::milliseconds(1);
  const int scores[] = {5, 80, 30, 120, 0, 45, 70, 10, 95, 60, 25, 110};
  // The other fields are derived from the score so that the checks can recompute them: 120 gives
  // an empty country and level 12, 95 gives KR and level 9.
  for (int score : scores)
    NewRanking("p" + std::to_string(score), score, score % 20 == 0 ? "" : "KR", score / 10);

  const auto list = TopList(10);
  ASSERT_EQ(list.size(), 10u);
  std::vector<int> expected(std::begin(scores), std::end(scores));
  // Sorting through reverse iterators gives descending order: 120, 110, 95 and so on. The ten best
  // end at 10, leaving out 5 and 0.
  std::sort(expected.rbegin(), expected.rend());
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i].score, expected[i]);
    EXPECT_EQ(list[i].nickName, "p" + std::to_string(expected[i]));
    EXPECT_EQ(list[i].countryCode, expected[i] % 20 == 0 ? "" : "KR");
    EXPECT_EQ(list[i].level, expected[i] / 10);
    EXPECT_EQ(list[i].updateDateStr, "2027/01/02");  // saved 16:00 UTC, the device is 9 hours ahead
  }
  EXPECT_EQ(TopList(3).size(), 3u);
}

TEST_F(RankingHandlerTest, FailedFindsYieldAnEmptyListAndWriteOrDeleteNothing) {
  NewRanking("Tanker", 50, "KR", 2);
  transport->failing = true;
  EXPECT_TRUE(TopList(10).empty());
  handler().DeletePlayer("Tanker");
  handler().SaveRankDataCoroutine("Tanker", "KR", 999, 9);
  // Unlike the name before it, this one has no record, so the failed find is tried both with and
  // without a match in the store.
  handler().SaveRankDataCoroutine("Newcomer", "KR", 1, 1);
  Settle();
  Settle();
  transport->failing = false;
  const auto stored = Rankings();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->Get("score").AsInt(), 50);
  EXPECT_FALSE(world->log().Contains("is not found"));  // the errors ended at the application object
}

TEST_F(RankingHandlerTest, DeleteRoutineNeverRunDeletesNothing) {
  NewRanking("Tanker", 50, "KR", 2);
  // Counted after the record is stored, so only the discarded routine could raise it.
  const int callsBefore = transport->calls;
  { auto unused = handler().DeletePlayerCoroutine("Tanker"); }
  Settle();
  EXPECT_EQ(transport->calls, callsBefore);
  EXPECT_EQ(Rankings("Tanker").size(), 1u);
}

// Needs only a world and no backend client, because FromRecord reads records that were never sent
// anywhere.
TEST(RankingInfoTest, FieldsOfOtherKindsOrAbsentReadEmpty) {
  TempDir dir;
  engine::World world(engine::WorldConfig{});
  engine::World::Scope scope(world);
  struct Case {
    backend::Value name, country, level, score;
    const char* nickName;
    const char* countryCode;
    int levelValue, scoreValue;
  };
  // A value of another kind reads as empty text or 0, as with the number 12 for a name. A
  // fractional level is cut, 7.9 to 7, and a negative score is kept.
  const Case cases[] = {
      {"Ace", "kr", 7, 1200, "Ace", "kr", 7, 1200},
      {12, true, nullptr, nullptr, "", "", 0, 0},
      {"Ace", "", 7.9, -3, "Ace", "", 7, -3},
  };
  for (const auto& c : cases) {
    auto record = backend::DataObject::New("Ranking");
    record->Set("name", c.name);
    record->Set("country", c.country);
    record->Set("level", c.level);
    record->Set("score", c.score);
    const RankingInfo info = RankingInfo::FromRecord(*record);
    EXPECT_EQ(info.nickName, c.nickName);
    EXPECT_EQ(info.countryCode, c.countryCode);
    EXPECT_EQ(info.level, c.levelValue);
    EXPECT_EQ(info.score, c.scoreValue);
    EXPECT_EQ(info.updateDateStr, "");  // never saved
  }
  // Here the fields are absent altogether, not merely of another kind.
  const RankingInfo bare = RankingInfo::FromRecord(*backend::DataObject::New("Ranking"));
  EXPECT_EQ(bare.nickName, "");
  EXPECT_EQ(bare.score, 0);
  EXPECT_TRUE(world.log().Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace brontel::testing
