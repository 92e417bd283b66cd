#include "game/network/player_extensions.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/match/player_bot.h"
#include "game/network/property_changes.h"
#include "services/net/network_client.h"
#include "services/net/network_view.h"
#include "services/net/value.h"

namespace brontel {
namespace {

// Numeric player values travel as one unsigned byte: the low eight bits of the argument.
std::uint8_t LowByte(int value) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

template <class T>
void Write(const net::RoomPlayer& player, std::string_view key, const T& value) {
  if (!player) return;  // a view without an owner: nobody to write to
  PropertyChanges::Write(key, value, [&](const net::Table& changes) { player.SetCustomProperties(changes); });
}

int ReadInt(const net::RoomPlayer& player, const char* key) {
  if (!player) return 0;
  const net::Value* v = player.customProperties().Find(key);
  if (v == nullptr) return 0;
  return v->AsInt().value_or(0);
}

std::optional<std::string> ReadText(const net::RoomPlayer& player, const char* key) {
  if (!player) return std::nullopt;
  const net::Value* v = player.customProperties().Find(key);
  if (v == nullptr) return std::nullopt;
  return v->AsText();
}

bool Offline() {
  engine::World* world = engine::World::CurrentOrNull();
  return world != nullptr && net::NetworkClient::Of(*world).offlineMode();
}

net::RoomPlayer OwnerOf(const net::NetworkView* view) {
  return view != nullptr ? view->owner() : net::RoomPlayer();
}

PlayerBot* BotOf(const net::NetworkView* view) {
  return view != nullptr ? view->gameObject().GetComponent<PlayerBot>() : nullptr;
}
PlayerBot* OfflineBotOf(const net::NetworkView* view) {
  return Offline() ? BotOf(view) : nullptr;
}

void WeaponByte(const net::RoomPlayer& player, int slot, int value) {
  Write(player, "weapon" + std::to_string(slot), LowByte(value));
}
int WeaponValue(const net::RoomPlayer& player, int slot) {
  return ReadInt(player, ("weapon" + std::to_string(slot)).c_str());
}

}  // namespace

int PlayerExtensions::GetTeam(const net::RoomPlayer& player) {
  if (!player) return -1;
  return ReadInt(player, kTeam);
}
void PlayerExtensions::SetTeam(const net::RoomPlayer& player, int teamIndex) {
  Write(player, kTeam, LowByte(teamIndex));
}
void PlayerExtensions::SetTeamColor(const net::RoomPlayer& player, int teamColorIndex) {
  Write(player, kTeamColor, LowByte(teamColorIndex));
}
int PlayerExtensions::GetTeamColor(const net::RoomPlayer& player) {
  return ReadInt(player, kTeamColor);
}
void PlayerExtensions::SetLevel(const net::RoomPlayer& player, int _level) {
  Write(player, kLevel, LowByte(_level));
}
int PlayerExtensions::GetLevel(const net::RoomPlayer& player) {
  return ReadInt(player, kLevel);
}

void PlayerExtensions::SetWeapon0(const net::RoomPlayer& player, int value) {
  WeaponByte(player, 0, value);
}
void PlayerExtensions::SetWeapon1(const net::RoomPlayer& player, int value) {
  WeaponByte(player, 1, value);
}
void PlayerExtensions::SetWeapon2(const net::RoomPlayer& player, int value) {
  WeaponByte(player, 2, value);
}
void PlayerExtensions::SetWeapon3(const net::RoomPlayer& player, int value) {
  WeaponByte(player, 3, value);
}
void PlayerExtensions::SetWeapon4(const net::RoomPlayer& player, int value) {
  WeaponByte(player, 4, value);
}
void PlayerExtensions::SetWeapon5(const net::RoomPlayer& player, int value) {
  WeaponByte(player, 5, value);
}
int PlayerExtensions::GetWeapon0(const net::RoomPlayer& player) {
  return WeaponValue(player, 0);
}
int PlayerExtensions::GetWeapon1(const net::RoomPlayer& player) {
  return WeaponValue(player, 1);
}
int PlayerExtensions::GetWeapon2(const net::RoomPlayer& player) {
  return WeaponValue(player, 2);
}
int PlayerExtensions::GetWeapon3(const net::RoomPlayer& player) {
  return WeaponValue(player, 3);
}
int PlayerExtensions::GetWeapon4(const net::RoomPlayer& player) {
  return WeaponValue(player, 4);
}
int PlayerExtensions::GetWeapon5(const net::RoomPlayer& player) {
  return WeaponValue(player, 5);
}

void PlayerExtensions::SetTeamCountry(const net::RoomPlayer& player, const std::string& _teamCountry) {
  Write(player, kCountry, _teamCountry);
}
std::optional<std::string> PlayerExtensions::GetTeamCountry(const net::RoomPlayer& player) {
  return ReadText(player, kCountry);
}
void PlayerExtensions::SetName(const net::RoomPlayer& player, const std::string& _name) {
  Write(player, kName, _name);
}
std::optional<std::string> PlayerExtensions::GetName(const net::RoomPlayer& player) {
  return ReadText(player, kName);
}

void PlayerExtensions::SetHealth(const net::RoomPlayer& player, int value) {
  // Health keeps its one byte for every value a byte holds. A larger maximum health (energy items on a high
  // level) would wrap, so it travels as a 32-bit integer, which every reader converts alike; a health below
  // zero is a dead tank and is stored as 0 rather than as a nearly full byte.
  if (value > 0xFF) {
    Write(player, kHealth, static_cast<std::int32_t>(value));
  } else {
    Write(player, kHealth, LowByte(std::max(value, 0)));
  }
}
int PlayerExtensions::StoredHealth(int value) {
  return value > 0xFF ? value : std::max(value, 0);
}
int PlayerExtensions::GetHealth(const net::RoomPlayer& player) {
  return ReadInt(player, kHealth);
}
void PlayerExtensions::SetShield(const net::RoomPlayer& player, int value) {
  Write(player, kShield, LowByte(value));
}
int PlayerExtensions::GetShield(const net::RoomPlayer& player) {
  return ReadInt(player, kShield);
}
void PlayerExtensions::SetAmmo2(const net::RoomPlayer& player, int value, int index) {
  Write(player, kAmmo + std::to_string(index), LowByte(value));
}

int PlayerExtensions::GetHealth(const net::NetworkView* player) {
  if (auto* bot = BotOf(player)) return bot->health;
  return GetHealth(OwnerOf(player));
}
void PlayerExtensions::SetHealth(const net::NetworkView* player, int value) {
  if (auto* bot = BotOf(player)) {
    bot->health = value;
    return;
  }
  SetHealth(OwnerOf(player), value);
}
int PlayerExtensions::GetTeam(const net::NetworkView* player) {
  if (auto* bot = OfflineBotOf(player)) return bot->teamIndex;
  return GetTeam(OwnerOf(player));
}
void PlayerExtensions::SetTeam(const net::NetworkView* player, int teamIndex) {
  if (auto* bot = OfflineBotOf(player)) {
    bot->teamIndex = teamIndex;
    return;
  }
  SetTeam(OwnerOf(player), teamIndex);
}
int PlayerExtensions::GetShield(const net::NetworkView* player) {
  if (auto* bot = OfflineBotOf(player)) return bot->shield;
  return GetShield(OwnerOf(player));
}
void PlayerExtensions::SetShield(const net::NetworkView* player, int value) {
  if (auto* bot = OfflineBotOf(player)) {
    bot->shield = value;
    return;
  }
  SetShield(OwnerOf(player), value);
}
std::optional<std::string> PlayerExtensions::GetName(const net::NetworkView* player) {
  if (auto* bot = OfflineBotOf(player)) return bot->myName;
  net::RoomPlayer owner = OwnerOf(player);
  if (!owner) return std::nullopt;
  return owner.nickName();
}
int PlayerExtensions::GetAmmo2(const net::NetworkView* player, int index) {
  if (auto* bot = OfflineBotOf(player)) return bot->ammo;
  engine::World* world = engine::World::CurrentOrNull();
  if (world == nullptr) return 0;
  return world->prefs().GetInt(AmmoPrefKey(index), 0);
}
void PlayerExtensions::SetAmmo2(const net::NetworkView* player, int value, int index) {
  if (auto* bot = OfflineBotOf(player)) {
    bot->ammo = value;
    if (index >= 0) bot->currentBullet = index;
    return;
  }
  if (engine::World* world = engine::World::CurrentOrNull()) world->prefs().SetInt(AmmoPrefKey(index), value);
  SetAmmo2(OwnerOf(player), value, index);
}
int PlayerExtensions::DecreaseAmmo2(const net::NetworkView* player, int index, int value) {
  const int n = GetAmmo2(player, index) - value;
  SetAmmo2(player, std::max(n, 0), index);
  return n;
}
std::optional<std::string> PlayerExtensions::GetTeamCountry(const net::NetworkView* player) {
  return GetTeamCountry(OwnerOf(player));
}
int PlayerExtensions::GetTeamColor(const net::NetworkView* player) {
  return GetTeamColor(OwnerOf(player));
}

std::string PlayerExtensions::AmmoPrefKey(int index) {
  return "weapon" + std::to_string(index - 1) + "_num";
}

}  // namespace brontel
