#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace net {
class Room;
}

namespace brontel {

// Typed accessors of the room properties: the two team scores and the two team colours.
class RoomExtensions {
 public:
  static constexpr const char* kScore = "score";
  static constexpr const char* kPoint = "point";
  static constexpr const char* kTeamColors0 = "teamcolors0";
  static constexpr const char* kTeamColors1 = "teamcolors1";
  static constexpr const char* kRank = "Rank";
  static constexpr const char* kSize = "size";
  static constexpr const char* kTeamColors = "teamcolors";
  static constexpr const char* kScore0 = "score0";
  static constexpr const char* kScore1 = "score1";

  // The scores of team 0 and team 1, or nothing when the room (or its "score") is missing.
  static std::optional<std::vector<std::int32_t>> GetScore(const net::Room* room);
  // The same without a copy, for checks made every step; null when there is no score. Valid until the
  // room's properties change.
  static const std::vector<std::int32_t>* FindScore(const net::Room* room);
  // Adds `value` to the team's entry in place (reads on this device see the sum at once) and sends the
  // whole array; returns it (valid until the room's properties change). `bUpdate` has no effect.
  static const std::vector<std::int32_t>& AddScore(net::Room* room, int teamIndex, int value, bool bUpdate);
  static void SetTeamColor0(net::Room* room, int color);
  static void SetTeamColor1(net::Room* room, int color);
  static int GetTeamColor0(const net::Room* room);
  static int GetTeamColor1(const net::Room* room);
};

}  // namespace brontel
