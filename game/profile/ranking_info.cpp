#include "game/profile/ranking_info.h"

#include "game/profile/backend_names.h"
#include "game/profile/utility.h"
#include "services/backend/data_object.h"

namespace brontel {
namespace {

// Fields are tested before they are read: a record lacking one reads as empty, not as a client error.
std::string TextField(const backend::DataObject& record, const char* key) {
  if (!record.Has(key)) return {};
  const backend::Value value = record.Get(key);
  return value.IsText() ? value.AsText() : std::string();
}

// A boolean is not a number here: the row shows 0 for it, as for an absent field.
int IntField(const backend::DataObject& record, const char* key) {
  if (!record.Has(key)) return 0;
  const backend::Value value = record.Get(key);
  return value.IsNumber() ? value.AsInt() : 0;
}

}  // namespace

RankingInfo RankingInfo::FromRecord(const backend::DataObject& record) {
  RankingInfo info;
  info.nickName = TextField(record, BackendDataStoreKey::NICKNAME);
  info.countryCode = TextField(record, BackendDataStoreKey::COUNTRY);
  info.level = IntField(record, BackendDataStoreKey::LEVEL);
  info.score = IntField(record, BackendDataStoreKey::SCORE);
  if (auto updated = record.UpdatedAt())
    info.updateDateStr = Utility::FormatDate(Utility::UtcToLocal(*updated));
  return info;
}

}  // namespace brontel
