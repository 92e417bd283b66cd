#pragma once

#include <optional>
#include <string>

#include "services/net/room_player.h"

namespace net {
class NetworkView;
}

namespace brontel {

// Typed accessors of the per-member match state kept in the networking service's player properties. The
// only code that names these keys. Numeric values travel as one byte (the low eight bits of the argument);
// texts travel unchanged. Over a NetworkView the accessors work on the view's owner, except for a bot tank,
// which answers its health from its own field always and its team, shield, name and ammunition from its own
// fields offline.
class PlayerExtensions {
 public:
  static constexpr const char* kTeam = "team";
  static constexpr const char* kTeamColor = "teamcolor";
  static constexpr const char* kLevel = "level";
  static constexpr const char* kCountry = "conntryCode";
  static constexpr const char* kName = "name";
  static constexpr const char* kHealth = "health";
  static constexpr const char* kShield = "shield";
  static constexpr const char* kAmmo = "ammo";
  static constexpr const char* kPoint = "point";
  static constexpr const char* kBullet = "bullet";
  static constexpr const char* kTeamColor0 = "teamcolor0";
  static constexpr const char* kTeamColor1 = "teamcolor1";

  // Room member overloads.
  static int GetTeam(const net::RoomPlayer& player);  // -1 when there is no player, 0 when unset
  static void SetTeam(const net::RoomPlayer& player, int teamIndex);
  static void SetTeamColor(const net::RoomPlayer& player, int teamColorIndex);
  static int GetTeamColor(const net::RoomPlayer& player);
  static void SetLevel(const net::RoomPlayer& player, int _level);
  static int GetLevel(const net::RoomPlayer& player);
  static void SetWeapon0(const net::RoomPlayer& player, int value);
  static void SetWeapon1(const net::RoomPlayer& player, int value);
  static void SetWeapon2(const net::RoomPlayer& player, int value);
  static void SetWeapon3(const net::RoomPlayer& player, int value);
  static void SetWeapon4(const net::RoomPlayer& player, int value);
  static void SetWeapon5(const net::RoomPlayer& player, int value);
  static int GetWeapon0(const net::RoomPlayer& player);
  static int GetWeapon1(const net::RoomPlayer& player);
  static int GetWeapon2(const net::RoomPlayer& player);
  static int GetWeapon3(const net::RoomPlayer& player);
  static int GetWeapon4(const net::RoomPlayer& player);
  static int GetWeapon5(const net::RoomPlayer& player);
  static void SetTeamCountry(const net::RoomPlayer& player, const std::string& _teamCountry);
  static std::optional<std::string> GetTeamCountry(const net::RoomPlayer& player);
  static void SetName(const net::RoomPlayer& player, const std::string& _name);
  static std::optional<std::string> GetName(const net::RoomPlayer& player);
  static void SetHealth(const net::RoomPlayer& player, int value);
  static int GetHealth(const net::RoomPlayer& player);  // 0 when there is no player
  // What GetHealth reads back after SetHealth(value).
  static int StoredHealth(int value);
  static void SetShield(const net::RoomPlayer& player, int value);
  static int GetShield(const net::RoomPlayer& player);  // 0 when there is no player
  static void SetAmmo2(const net::RoomPlayer& player, int value, int index);

  // Networked object overloads (the view may be null: it then has no owner).
  static int GetHealth(const net::NetworkView* player);
  static void SetHealth(const net::NetworkView* player, int value);
  static int GetTeam(const net::NetworkView* player);
  static void SetTeam(const net::NetworkView* player, int teamIndex);
  static int GetShield(const net::NetworkView* player);
  static void SetShield(const net::NetworkView* player, int value);
  // The owner's network nickname (not the "name" property); an offline bot's own name.
  static std::optional<std::string> GetName(const net::NetworkView* player);
  // The device's own stock of ammo slot `index` (an offline bot: its own ammunition, whatever the index).
  static int GetAmmo2(const net::NetworkView* player, int index);
  static void SetAmmo2(const net::NetworkView* player, int value, int index);
  // Lowers the stock by `value`, stores it clamped at 0 and returns the unclamped result.
  static int DecreaseAmmo2(const net::NetworkView* player, int index, int value);
  static std::optional<std::string> GetTeamCountry(const net::NetworkView* player);
  static int GetTeamColor(const net::NetworkView* player);

  // "weapon" + (index - 1) + "_num": the device preference holding the stock of ammo slot `index`.
  static std::string AmmoPrefKey(int index);
};

}  // namespace brontel
