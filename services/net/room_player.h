#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "services/net/value.h"

namespace net {

class NetworkClient;

namespace detail {
// One member of the current room as this device last heard of it. Shared by the RoomPlayer handles, so a
// handle kept by game code reads the latest properties and stays readable after the member left.
struct PlayerRecord {
  NetworkClient* client = nullptr;  // null once the room is gone
  std::int32_t actor = 0;
  std::string nickname;
  Table props;
  bool isLocal = false;
  bool inRoom = true;
};
}  // namespace detail

// A member of the current room: actor number, nickname and player properties. A small handle: copies refer
// to the same member; a default-made handle is "no player" and reads false.
class RoomPlayer {
 public:
  RoomPlayer() = default;
  explicit RoomPlayer(std::shared_ptr<detail::PlayerRecord> record) : record_(std::move(record)) {}

  explicit operator bool() const { return record_ != nullptr; }
  bool operator==(const RoomPlayer& other) const { return record_ == other.record_; }

  std::int32_t actorNumber() const { return record_ ? record_->actor : 0; }
  const std::string& nickName() const;
  bool isLocal() const { return record_ && record_->isLocal; }
  bool isMasterClient() const;
  // False once the member has left the room (or this device has).
  bool inRoom() const { return record_ && record_->inRoom; }

  // The properties as last reported to this device.
  const Table& customProperties() const;
  Table& customProperties();
  // Hands a change set to the service: a null value removes its key. The change is applied on every device
  // when the server relays it (offline: at once), and reported through OnPlayerPropertiesUpdate.
  void SetCustomProperties(const Table& changes) const;

 private:
  std::shared_ptr<detail::PlayerRecord> record_;
};

}  // namespace net
