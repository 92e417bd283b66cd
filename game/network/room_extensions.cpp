#include "game/network/room_extensions.h"

#include <string>

#include "engine/platform/log.h"
#include "services/net/room.h"
#include "services/net/value.h"

namespace brontel {
namespace {

int ReadInt(const net::Room* room, const char* key) {
  if (room == nullptr) return 0;
  const net::Value* v = room->customProperties().Find(key);
  return v != nullptr ? v->AsInt().value_or(0) : 0;
}

void Write(net::Room* room, const char* key, net::Value value) {
  if (room == nullptr) return;
  net::Table changes;
  changes.Set(key, std::move(value));
  room->SetCustomProperties(changes);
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

std::vector<std::int32_t> RoomExtensions::AddScore(net::Room* room, int teamIndex, int value, bool bUpdate) {
  (void)bUpdate;
  if (room == nullptr) {
    engine::Debug::LogWarning("AddScore: not in a room");
    return {};
  }
  net::Value* v = room->customProperties().Find(kScore);
  auto* array = v != nullptr ? v->GetIf<std::vector<std::int32_t>>() : nullptr;
  // The array comes from the room, which any peer may have written: refuse a malformed one.
  if (array == nullptr || teamIndex < 0 || static_cast<std::size_t>(teamIndex) >= array->size()) {
    engine::Debug::LogWarning("AddScore: no score entry for team " + std::to_string(teamIndex));
    return array != nullptr ? *array : std::vector<std::int32_t>{};
  }
  // In place, so every read of "score" here sees the sum before the server relays it.
  (*array)[static_cast<std::size_t>(teamIndex)] += value;
  std::vector<std::int32_t> sent = *array;  // the write below may replace the stored value (offline)
  Write(room, kScore, sent);
  return sent;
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
