/*
 * Writes a match's figures as a single line of JSON, formatting the numbers in a fixed buffer and
 * escaping the strings separately.
 */
#include "client/match_summary.h"

#include <cstdio>

namespace brontel::app {

std::string JsonEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string MatchSummary::ToJson() const {
  // Only numbers and the boolean go in here; strings of unknown length are appended to `json`
  // instead.
  char numbers[512];
  std::snprintf(numbers, sizeof numbers,
                "\"ownTeam\":%d,\"ownTeamScore\":%d,\"enemyTeamScore\":%d,\"matchScore\":%d,\"gold\":%d,"
                "\"experience\":%d,\"kills\":%d,\"deaths\":%d,\"settled\":%s,\"totalGold\":%d,\"totalScore\":"
                "%d,\"matchSeconds\":%.2f,"
                "\"frames\":%lld,\"wallSeconds\":%.2f,\"errors\":%zu",
                ownTeam, ownTeamScore, enemyTeamScore, matchScore, gold, experience, kills, deaths,
                settled ? "true" : "false", totalGold, totalScore, matchSeconds, frames, wallSeconds, errors);
  std::string json = "{\"match\":" + std::to_string(match) + ",\"mode\":\"" + JsonEscape(mode) +
                     "\",\"result\":\"" + JsonEscape(result) + "\",";
  // The key is left out altogether when there is no detail.
  if (!detail.empty()) json += "\"detail\":\"" + JsonEscape(detail) + "\",";
  json += numbers;
  json += "}";
  return json;
}

}  // namespace brontel::app
