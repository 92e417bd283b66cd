#pragma once

#include <string>

namespace brontel::app {

// What one match of the client came to, printed as one line of JSON.
struct MatchSummary {
  int match = 1;                   // 1-based number of the match in this run
  std::string mode = "offline";    // offline, online, lan
  std::string result = "timeout";  // win, lose, timeout (the frame budget ran out first)
  std::string detail;              // why a match did not end, when it did not
  int ownTeam = 0;
  int ownTeamScore = 0;
  int enemyTeamScore = 0;
  int matchScore = 0;  // the match's score as settled (combo item doubling included)
  int gold = 0;        // gold settled from the match
  int experience = 0;  // experience settled from the match
  int kills = 0;       // enemy tanks and bots the own tank destroyed
  int deaths = 0;      // times the own tank was destroyed
  bool settled = false;
  int totalGold = 0;          // the profile's gold after the match
  int totalScore = 0;         // the profile's career score after the match
  double matchSeconds = 0.0;  // simulated seconds from the map's load to the match's end
  long long frames = 0;       // frames stepped for this match, lobby and start-up included
  double wallSeconds = 0.0;
  std::size_t errors = 0;  // error lines of the device log during the match

  std::string ToJson() const;
};

std::string JsonEscape(const std::string& text);

}  // namespace brontel::app
