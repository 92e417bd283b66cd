#pragma once

#include <string>

namespace brontel::app {

// The lobby's header as its labels read after the return from a match.
struct LobbyHeader {
  bool read = false;  // the lobby came back and was read
  std::string level;
  std::string gold;
  std::string gems;
  std::string careerScore;
  std::string name;
  bool levelUp = false;  // the level-up panel opened on the return
};

// What the lobby did before the first match.
struct LobbyVisit {
  bool walked = false;
  bool bonusPaid = false;
  std::string bonusKind;  // the kind paid ("Coin"), when a bonus was paid
  std::string purchase;   // the weapon pack bought ("Speed Bullet"), empty when none was affordable
};

// What one match of the client came to, printed as one line of JSON.
struct MatchSummary {
  int match = 1;                 // 1-based number of the match in this run
  std::string mode = "offline";  // offline, online, lan
  // How the device passed the title overlay: guest, member, signup, kept (a sign-in kept from an earlier
  // run), failed (the sign-in did not succeed and the overlay was closed).
  std::string signIn;
  LobbyVisit visit;
  std::string result = "timeout";  // win, lose, timeout (the frame budget ran out first)
  std::string detail;              // why a match did not end, when it did not
  int ownTeam = 0;
  int ownTeamScore = 0;
  int enemyTeamScore = 0;
  int matchScore = 0;  // the match's score as settled (combo item doubling included)
  int gold = 0;        // gold settled from the match
  int experience = 0;  // experience settled from the match
  bool settled = false;
  int totalGold = 0;          // the profile's gold after the match
  int totalScore = 0;         // the profile's career score after the match
  double matchSeconds = 0.0;  // simulated seconds from the map's load to the match's end
  long long frames = 0;       // frames stepped for this match, lobby and start-up included
  double wallSeconds = 0.0;
  std::size_t errors = 0;  // error lines of the device log during the match
  LobbyHeader lobby;

  std::string ToJson() const;
};

std::string JsonEscape(const std::string& text);

}  // namespace brontel::app
