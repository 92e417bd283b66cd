#include "game/network/room_extensions.h"

#include <string>

#include "engine/platform/log.h"
#include "game/network/property_changes.h"
#include "services/net/room.h"
#include "services/net/value.h"

namespace brontel {
namespace {

int ReadInt(const net::Room* room, const char* key) {
  if (room == nullptr) return 0;
  const net::Value* v = room->customProperties().Find(key);
  return v != nullptr ? v->AsInt().value_or(0) : 0;
}

template <class T>
void Write(net::Room* room, const char* key, const T& value) {
  if (room == nullptr) return;
  PropertyChanges::Write(key, value, [&](const net::Table& changes) { room->SetCustomProperties(changes); });
}

}  // namespace

std::optional<std::vector<std::int32_t>> RoomExtensions::GetScore(const net::Room* room) {
  const std::vector<std::int32_t>* array = FindScore(room);
  if (array == nullptr) return std::nullopt;
  return *array;
}

const std::vector<std::int32_t>* RoomExtensions::FindScore(const net::Room* room) {
  if (room == nullptr) return nullptr;
  const net::Value* v = room->customProperties().Find(kScore);
  return v != nullptr ? v->GetIf<std::vector<std::int32_t>>() : nullptr;
}

const std::vector<std::int32_t>& RoomExtensions::AddScore(net::Room* room, int teamIndex, int value,
                                                          bool bUpdate) {
  (void)bUpdate;
  static const std::vector<std::int32_t> kNone;
  if (room == nullptr) {
    engine::Debug::LogWarning("AddScore: not in a room");
    return kNone;
  }
  net::Value* v = room->customProperties().Find(kScore);
  auto* array = v != nullptr ? v->GetIf<std::vector<std::int32_t>>() : nullptr;
  // The array comes from the room, which any peer may have written: refuse a malformed one.
  if (array == nullptr || teamIndex < 0 || static_cast<std::size_t>(teamIndex) >= array->size()) {
    engine::Debug::LogWarning("AddScore: no score entry for team " + std::to_string(teamIndex));
    return array != nullptr ? *array : kNone;
  }
  // In place, so every read of "score" here sees the sum before the server relays it.
  (*array)[static_cast<std::size_t>(teamIndex)] += value;
  // The change set holds its own copy, so the write (which offline stores it back here) reads a steady array.
  Write(room, kScore, *array);
  return *array;
}

void RoomExtensions::SetTeamColor0(net::Room* room, int color) {
  Write(room, kTeamColors0, std::int32_t{color});
}
void RoomExtensions::SetTeamColor1(net::Room* room, int color) {
  Write(room, kTeamColors1, std::int32_t{color});
}
int RoomExtensions::GetTeamColor0(const net::Room* room) {
  return ReadInt(room, kTeamColors0);
}
int RoomExtensions::GetTeamColor1(const net::Room* room) {
  return ReadInt(room, kTeamColors1);
}

}  // namespace brontel
