#include "game/profile/ranking_handler.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "game/profile/backend_names.h"
#include "game/profile/main.h"
#include "services/backend/data_object.h"
#include "services/backend/error.h"
#include "services/backend/query.h"
#include "services/backend/value.h"

namespace brontel {
namespace {

// The queries' errors go to the application object, which ignores them. It is looked up only when an error
// arrives, so a scene without one loses nothing but the error.
void ForwardToMain(const backend::Error& error) {
  if (Main* main = Main::Instance()) main->ForceToTitle(error);
}

void WriteRanking(backend::DataObject& record, const std::string& nickName, const std::string& country,
                  int score, int level) {
  record.Set(BackendDataStoreKey::NICKNAME, backend::Value(nickName));
  record.Set(BackendDataStoreKey::SCORE, backend::Value(score));
  record.Set(BackendDataStoreKey::COUNTRY, backend::Value(country));
  record.Set(BackendDataStoreKey::LEVEL, backend::Value(level));
}

// Writes the player's record into the first of `records` (from `next` on) that this device may change. A
// record of the same name made by another device refuses the save (only its own device may change it), so
// the save moves on to the next one, and when none is left it creates this device's own record: two players
// who chose one name each keep their score.
void SaveIntoWritableRanking(DataStoreCoroutine::Records records, std::size_t next, const std::string& nickName,
                             const std::string& country, int score, int level) {
  while (next < records.size() && records[next] == nullptr) ++next;
  if (next == records.size()) {
    engine::Debug::Log("objList.Count == 0");
    auto record = backend::DataObject::New(BackendDataStoreClass::KILLRANKING);
    WriteRanking(*record, nickName, country, score, level);
    record->Save();
    return;
  }
  if (next == 0) engine::Debug::Log("objList.Count > 0");
  std::shared_ptr<backend::DataObject> record = records[next];
  WriteRanking(*record, nickName, country, score, level);
  record->Save([records = std::move(records), next, nickName, country, score,
                level](const std::optional<backend::Error>& error) mutable {
    if (error && error->code == backend::codes::kNotOwner)
      SaveIntoWritableRanking(std::move(records), next + 1, nickName, country, score, level);
  });
}

}  // namespace

void RankingHandler::OnCreated() {
  dataStoreCoroutine = GetComponent<DataStoreCoroutine>();
  engine::Object::DontDestroyOnLoad(gameObject());
}

void RankingHandler::SaveRankDataCoroutine(const std::string& nickName, const std::string& country, int score,
                                           int level) {
  backend::Query query(BackendDataStoreClass::KILLRANKING);
  query.WhereEqualTo(BackendDataStoreKey::NICKNAME, backend::Value(nickName));
  engine::Debug::Log("SaveRankDataCoroutine 0");
  // The find and the save are separate calls: two writers of one name may both create a record.
  query.Find([nickName, country, score, level](const std::optional<backend::Error>& error,
                                               DataStoreCoroutine::Records records) {
    if (error) return;
    SaveIntoWritableRanking(std::move(records), 0, nickName, country, score, level);
  });
}

void RankingHandler::DeletePlayer(const std::string& name) {
  StartCoroutine(DeletePlayerCoroutine(name));
}

engine::Routine<> RankingHandler::DeletePlayerCoroutine(std::string name) {
  DataStoreCoroutine* waits = FindWaits();
  if (waits == nullptr) co_return;
  backend::Query query(BackendDataStoreClass::KILLRANKING);
  query.WhereEqualTo(BackendDataStoreKey::NICKNAME, backend::Value(name));
  auto find = waits->FindAsyncCoroutine(std::move(query), &ForwardToMain);
  co_await waits->StartCoroutine(find);
  for (const auto& record : find.Last()) {
    if (record == nullptr) continue;
    engine::Debug::Log("objectId:" + record->Id());
    record->Delete();
  }
}

engine::Routine<std::vector<RankingInfo>> RankingHandler::FindRankingCoroutine(int num) {
  std::vector<RankingInfo> list;
  if (DataStoreCoroutine* waits = FindWaits()) {
    backend::Query query(BackendDataStoreClass::KILLRANKING);
    query.OrderByDescending(BackendDataStoreKey::SCORE).Limit(num);
    auto find = waits->FindAsyncCoroutine(std::move(query), &ForwardToMain);
    co_await waits->StartCoroutine(find);
    for (const auto& record : find.Last()) {
      if (record != nullptr) list.push_back(RankingInfo::FromRecord(*record));
    }
  }
  co_yield std::move(list);
}

DataStoreCoroutine* RankingHandler::FindWaits() const {
  DataStoreCoroutine* waits = dataStoreCoroutine.get();
  if (waits == nullptr) engine::Debug::LogError("RankingHandler: its object carries no DataStoreCoroutine");
  return waits;
}

}  // namespace brontel
