#pragma once

#include <string>

namespace backend {
class DataObject;
}

namespace brontel {

// One leaderboard entry as the panel lists it.
struct RankingInfo {
  // Empty when the record's "name" (or "country") is absent or not text.
  std::string nickName;
  std::string countryCode;
  // 0 when absent or not a number.
  int level = 0;
  int score = 0;
  // The record's last save as a local date, "yyyy/MM/dd"; empty for a record never saved.
  std::string updateDateStr;

  static RankingInfo FromRecord(const backend::DataObject& record);
};

}  // namespace brontel
