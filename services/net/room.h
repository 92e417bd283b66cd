#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/net/room_player.h"
#include "services/net/value.h"

namespace net {

class NetworkClient;

// The room this device is in, as it last heard of it. Owned by the NetworkClient; a pointer to it is valid
// until the device leaves the room.
class Room {
 public:
  explicit Room(NetworkClient& client) : client_(client) {}
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const std::string& name() const { return name_; }
  int playerCount() const { return static_cast<int>(players_.size()); }
  int maxPlayers() const { return maxPlayers_; }
  bool isOpen() const { return isOpen_; }
  bool isVisible() const { return isVisible_; }
  // Closing or hiding a room goes through the server (offline: at once).
  void SetIsOpen(bool open);
  void SetIsVisible(bool visible);

  Table& customProperties() { return props_; }
  const Table& customProperties() const { return props_; }
  void SetCustomProperties(const Table& changes);

  // Members in actor order.
  std::vector<RoomPlayer> players() const;
  RoomPlayer GetPlayer(std::int32_t actor) const;
  std::int32_t masterClientId() const { return master_; }

 private:
  friend class NetworkClient;
  NetworkClient& client_;
  std::string name_;
  int maxPlayers_ = 0;
  bool isOpen_ = true;
  bool isVisible_ = true;
  Table props_;
  std::vector<std::shared_ptr<detail::PlayerRecord>> players_;  // actor order
  std::int32_t master_ = 0;
};

}  // namespace net
