/*
 * Runs the DataStoreCoroutine waits for find, save, count, fetch and delete, and checks the
 * yielded value, the errors reported and the calls made on the transport. A test builds a routine,
 * starts it on the `waits` component, steps frames with RunToEnd and reads the result from the
 * routine object it kept. Setting transport->failing makes the later calls fail, and the shared
 * error counter then shows how many reached the callback.
 */
#include "game/profile/data_store_coroutine.h"

#include <gtest/gtest.h>

#include "support/profile_world.h"

namespace brontel::testing {
namespace {

class DataStoreCoroutineTest : public ProfileTest {
 protected:
  DataStoreCoroutine* waits = engine::GameObject::Create("Waits")->AddComponent<DataStoreCoroutine>();
  int errors = 0;
  std::string lastCode;
  // The callback captures the fixture, so errors from different routines of one test add up in the
  // same counter.
  DataStoreCoroutine::ErrorCallback OnError() {
    return [this](const backend::Error& error) {
      ++errors;
      lastCode = error.code;
    };
  }
};

TEST_F(DataStoreCoroutineTest, FindWaitsForItsCompletionAndAFailureYieldsAnEmptyList) {
  NewRanking("a", 1, "KR", 1);
  NewRanking("b", 2, "KR", 1);
  struct Case {
    bool failing;
    std::size_t found;
    int errors;
  };
  for (const Case c : {Case{false, 2, 0}, Case{true, 0, 1}}) {
    SCOPED_TRACE(c.failing);
    transport->failing = c.failing;
    // The count starts again for each case but lastCode does not; the check after the loop reads
    // the code left by the failing case, which runs last.
    errors = 0;
    auto find = waits->FindAsyncCoroutine(backend::Query("Ranking"), OnError());
    // The started routine and `find` share their state, which is why the value can be read from
    // `find` once the run has ended.
    const engine::Coroutine running = waits->StartCoroutine(find);
    EXPECT_FALSE(find.HasValue());  // the reply comes on a later frame
    RunToEnd(running);
    ASSERT_TRUE(find.HasValue());
    EXPECT_EQ(find.Last().size(), c.found);
    EXPECT_EQ(errors, c.errors);
  }
  EXPECT_EQ(lastCode, "E503002");
}

TEST_F(DataStoreCoroutineTest, CompletionInsideTheCallYieldsAtTheFirstStep) {
  auto record = NewRanking("held", 5, "", 1);
  ASSERT_FALSE(record->HasPendingChanges());
  // Nothing pending: the save completes inside the call, so the value is there before any frame.
  auto save = waits->SaveAsyncCoroutine(record, OnError());
  const engine::Coroutine running = waits->StartCoroutine(save);
  ASSERT_TRUE(save.HasValue());
  EXPECT_EQ(save.Last(), record);
  RunToEnd(running);
  EXPECT_EQ(errors, 0);
}

TEST_F(DataStoreCoroutineTest, RoutinesNeverRunIssueNoCall) {
  auto record = NewRanking("kept", 5, "", 1);
  // Left unsaved on purpose: a save that ran would send 6, and the stored score would no longer
  // read 5.
  record->Set("score", backend::Value(6));
  const int callsBefore = transport->calls;
  {
    auto find = waits->FindAsyncCoroutine(backend::Query("Ranking"), OnError());
    auto save = waits->SaveAsyncCoroutine(record, OnError());
    auto count = waits->CountCoroutine("Ranking", OnError());
    auto fetch = waits->FetchAsyncCoroutine(record, OnError());
    auto remove = waits->DeleteAsyncCoroutine(record, OnError());
  }
  Settle();
  EXPECT_EQ(transport->calls, callsBefore);
  const auto stored = Rankings("kept");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->Get("score").AsInt(), 5);
}

TEST_F(DataStoreCoroutineTest, SaveCountFetchAndDelete) {
  auto record = backend::DataObject::New("Ranking");
  record->Set("name", backend::Value("new"));
  auto save = waits->SaveAsyncCoroutine(record, OnError());
  RunToEnd(waits->StartCoroutine(save));
  EXPECT_EQ(save.Last(), record);
  EXPECT_FALSE(record->Id().empty());
  NewRanking("other", 1, "", 1);

  auto count = waits->CountCoroutine("Ranking", OnError());
  RunToEnd(waits->StartCoroutine(count));
  EXPECT_EQ(count.Last(), 2);

  // A local change that is never saved; the fetch has to replace it with the stored name.
  record->Set("name", backend::Value("changed here"));
  RunToEnd(waits->StartCoroutine(waits->FetchAsyncCoroutine(record, OnError())));
  EXPECT_EQ(record->Get("name").AsText(), "new");

  RunToEnd(waits->StartCoroutine(waits->DeleteAsyncCoroutine(record, OnError())));
  EXPECT_EQ(Rankings("new").size(), 0u);
  EXPECT_EQ(errors, 0);

  // Failures reach the callback and the waits still end: the count yields 0, the save its record.
  transport->failing = true;
  auto failedCount = waits->CountCoroutine("Ranking", OnError());
  RunToEnd(waits->StartCoroutine(failedCount));
  EXPECT_TRUE(failedCount.HasValue());
  EXPECT_EQ(failedCount.Last(), 0);
  auto unsaved = backend::DataObject::New("Ranking");
  unsaved->Set("name", backend::Value("lost"));
  auto failedSave = waits->SaveAsyncCoroutine(unsaved, OnError());
  RunToEnd(waits->StartCoroutine(failedSave));
  EXPECT_EQ(failedSave.Last(), unsaved);
  RunToEnd(waits->StartCoroutine(waits->DeleteAsyncCoroutine(unsaved, OnError())));
  // One error each from the failed count, save and delete.
  EXPECT_EQ(errors, 3);
}

}  // namespace
}  // namespace brontel::testing
