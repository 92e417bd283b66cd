#include "client/match_summary.h"

#include <charconv>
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

namespace {

// A label's text as a JSON number when it is one, else as a JSON string.
std::string NumberOrText(const std::string& text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (!text.empty() && error == std::errc() && at == end) return std::to_string(value);
  return "\"" + JsonEscape(text) + "\"";
}

std::string LobbyJson(const LobbyHeader& lobby) {
  return "\"lobby\":{\"level\":" + NumberOrText(lobby.level) + ",\"gold\":" + NumberOrText(lobby.gold) +
         ",\"gems\":" + NumberOrText(lobby.gems) + ",\"careerScore\":" + NumberOrText(lobby.careerScore) +
         ",\"name\":\"" + JsonEscape(lobby.name) + "\",\"levelUp\":" + (lobby.levelUp ? "true" : "false") +
         "}";
}

}  // namespace

std::string MatchSummary::ToJson() const {
  char numbers[512];
  std::snprintf(numbers, sizeof numbers,
                "\"ownTeam\":%d,\"ownTeamScore\":%d,\"enemyTeamScore\":%d,\"matchScore\":%d,\"gold\":%d,"
                "\"experience\":%d,\"settled\":%s,\"totalGold\":%d,\"totalScore\":%d,\"matchSeconds\":%.2f,"
                "\"frames\":%lld,\"wallSeconds\":%.2f,\"errors\":%zu",
                ownTeam, ownTeamScore, enemyTeamScore, matchScore, gold, experience,
                settled ? "true" : "false", totalGold, totalScore, matchSeconds, frames, wallSeconds, errors);
  std::string json = "{\"match\":" + std::to_string(match) + ",\"mode\":\"" + JsonEscape(mode) +
                     "\",\"result\":\"" + JsonEscape(result) + "\",";
  if (!signIn.empty()) json += "\"signIn\":\"" + JsonEscape(signIn) + "\",";
  if (visit.walked) {
    json += std::string("\"bonusPaid\":") + (visit.bonusPaid ? "true" : "false") + ",";
    if (visit.bonusPaid) json += "\"bonusKind\":\"" + JsonEscape(visit.bonusKind) + "\",";
    json += "\"purchase\":\"" + JsonEscape(visit.purchase.empty() ? "none" : visit.purchase) + "\",";
  }
  if (!detail.empty()) json += "\"detail\":\"" + JsonEscape(detail) + "\",";
  json += numbers;
  if (lobby.read) json += "," + LobbyJson(lobby);
  json += "}";
  return json;
}

}  // namespace brontel::app
