/*
 * Turns writes on the room into requests to the NetworkClient and wraps the shared member records
 * in RoomPlayer handles for reading.
 */
#include "services/net/room.h"

#include "services/net/network_client.h"

namespace net {

void Room::SetIsOpen(bool open) {
  // Both flags travel together, so the unchanged one goes along with its last known value.
  client_.SetRoomFlags(open, isVisible_);
}

void Room::SetIsVisible(bool visible) {
  client_.SetRoomFlags(isOpen_, visible);
}

void Room::SetCustomProperties(const Table& changes) {
  client_.SetProperties(0, changes);
}

std::vector<RoomPlayer> Room::players() const {
  std::vector<RoomPlayer> out;
  out.reserve(players_.size());
  for (const auto& p : players_) out.emplace_back(p);
  return out;
}

RoomPlayer Room::GetPlayer(std::int32_t actor) const {
  for (const auto& p : players_)
    if (p->actor == actor) return RoomPlayer(p);
  return RoomPlayer();
}

}  // namespace net
