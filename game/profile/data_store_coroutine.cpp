/*
 * Turns the data store's callback calls into routines that poll a shared flag once a frame. Each
 * operation makes a Wait record, gives the completion handler joint ownership of it, and loops
 * until the handler clears `waiting`. Find and Count also pass their result through the record,
 * while save, fetch and delete share the Finish handler.
 */
#include "game/profile/data_store_coroutine.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "engine/platform/log.h"

namespace brontel {
namespace {

// Shared by a routine and its completion handler; the handler may outlive the routine (its object destroyed
// while the call is out), so the record is owned jointly.
template <class R>
struct Wait {
  DataStoreCoroutine::ErrorCallback onError;
  // Each handler clears this last, after the error callback has run or the result is stored, so
  // the routine never goes on with a half-filled record. If a handler runs inside the call itself,
  // the loop is skipped and no frame is lost.
  bool waiting = true;
  R result{};

  // An empty callback is allowed: the error is then dropped and the call still completes.
  void Fail(const backend::Error& error) const {
    if (onError) onError(error);
  }
};
struct NoResult {};

template <class R>
std::shared_ptr<Wait<R>> MakeWait(DataStoreCoroutine::ErrorCallback onError) {
  auto wait = std::make_shared<Wait<R>>();
  wait->onError = std::move(onError);
  return wait;
}

// Completion handler of the calls that report only an error.
template <class R>
backend::Done Finish(const std::shared_ptr<Wait<R>>& wait) {
  return [wait](const std::optional<backend::Error>& error) {
    if (error) wait->Fail(*error);
    wait->waiting = false;
  };
}

// A null record is logged and ends the calling routine before its call is issued. The error
// callback does not run, and a save then yields no value at all, unlike a failed save.
bool CheckRecord(const std::shared_ptr<backend::DataObject>& record, const char* operation) {
  if (record != nullptr) return true;
  engine::Debug::LogError(std::string("DataStoreCoroutine::") + operation + ": no record");
  return false;
}

}  // namespace

engine::Routine<DataStoreCoroutine::Records> DataStoreCoroutine::FindAsyncCoroutine(
    backend::Query query, ErrorCallback errorCallback) {
  auto wait = MakeWait<Records>(std::move(errorCallback));
  query.Find([wait](const std::optional<backend::Error>& error, Records records) {
    if (error) {
      wait->Fail(*error);
    } else {
      wait->result = std::move(records);
    }
    wait->waiting = false;
  });
  while (wait->waiting) co_await engine::NextFrame();
  co_yield std::move(wait->result);
}

engine::Routine<std::shared_ptr<backend::DataObject>> DataStoreCoroutine::SaveAsyncCoroutine(
    std::shared_ptr<backend::DataObject> record, ErrorCallback errorCallback) {
  if (!CheckRecord(record, "SaveAsyncCoroutine")) co_return;
  auto wait = MakeWait<NoResult>(std::move(errorCallback));
  record->Save(Finish(wait));
  while (wait->waiting) co_await engine::NextFrame();
  // Yielded after a failure too, so only the error callback tells the caller that the save did not
  // succeed.
  co_yield record;
}

engine::Routine<int> DataStoreCoroutine::CountCoroutine(std::string className, ErrorCallback errorCallback) {
  auto wait = MakeWait<int>(std::move(errorCallback));
  backend::Query(std::move(className))
      .Count([wait](const std::optional<backend::Error>& error, std::int64_t count) {
        if (error) {
          wait->Fail(*error);
        } else {
          constexpr std::int64_t kMax = std::numeric_limits<int>::max();
          // Clamps the 64-bit count to what an int holds: -1 becomes 0, and with a 32-bit int
          // 3000000000 becomes 2147483647.
          wait->result = static_cast<int>(count < 0 ? 0 : (count > kMax ? kMax : count));
        }
        wait->waiting = false;
      });
  while (wait->waiting) co_await engine::NextFrame();
  co_yield wait->result;
}

engine::Routine<> DataStoreCoroutine::FetchAsyncCoroutine(std::shared_ptr<backend::DataObject> record,
                                                          ErrorCallback errorCallback) {
  if (!CheckRecord(record, "FetchAsyncCoroutine")) co_return;
  auto wait = MakeWait<NoResult>(std::move(errorCallback));
  record->Fetch(Finish(wait));
  while (wait->waiting) co_await engine::NextFrame();
}

engine::Routine<> DataStoreCoroutine::DeleteAsyncCoroutine(std::shared_ptr<backend::DataObject> record,
                                                           ErrorCallback errorCallback) {
  if (!CheckRecord(record, "DeleteAsyncCoroutine")) co_return;
  auto wait = MakeWait<NoResult>(std::move(errorCallback));
  record->Delete(Finish(wait));
  while (wait->waiting) co_await engine::NextFrame();
}

}  // namespace brontel
