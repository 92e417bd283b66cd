#include "services/net/room_player.h"

#include "services/net/network_client.h"

namespace net {

namespace {
const std::string kNoName;
const Table kNoProps;
thread_local Table tScratch;  // what a "no player" handle hands out for writing; never read back
}  // namespace

const std::string& RoomPlayer::nickName() const {
  return record_ ? record_->nickname : kNoName;
}

bool RoomPlayer::isMasterClient() const {
  if (!record_ || !record_->client || !record_->inRoom) return false;
  const Room* room = record_->client->currentRoom();
  return room != nullptr && room->masterClientId() == record_->actor;
}

const Table& RoomPlayer::customProperties() const {
  return record_ ? record_->props : kNoProps;
}

Table& RoomPlayer::customProperties() {
  if (record_) return record_->props;
  tScratch.Clear();
  return tScratch;
}

void RoomPlayer::SetCustomProperties(const Table& changes) const {
  if (!record_ || !record_->client) return;
  if (!record_->inRoom) {
    // Outside a room only the local member's own table is kept, to be read back later.
    if (record_->isLocal) record_->props.Merge(changes);
    return;
  }
  record_->client->SetProperties(record_->actor, changes);
}

}  // namespace net
