#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector3.h"
#include "services/net/network_behaviour.h"
#include "services/net/network_view.h"
#include "services/net/room_player.h"

namespace brontel {

// Kind of a pick-up: consumed on contact, or a team flag that a tank carries.
enum class CollectionType : int { Use = 0, Pickup = 1 };

// Keeps one pick-up of a map in play. The master client decides every change and announces it through remote
// calls on this spawner's scene view; every peer, the master included, applies it to its own pooled copy.
// Due times are kept in the networking service's server time on every peer, so a new master carries on.
class ObjectSpawner : public engine::ComponentOf<ObjectSpawner, net::NetworkCallbacks> {
 public:
  // Scene-view ids of the map's spawners: kFirstViewId + index; they stay clear of the fixed ids (999,
  // 1974, 9999) and of the instantiated ones (actor x 1000 + n).
  static constexpr int kFirstViewId = 900;
  static constexpr int kMaxSpawners = 99;

  ObjectSpawner();
  ObjectSpawner(const ObjectSpawner&) = default;

  engine::Ref<engine::GameObject> templateObject;
  bool respawn = false;
  int respawnTime = 0;
  engine::Ref<engine::GameObject> obj;
  CollectionType colType = CollectionType::Use;
  float nextSpawn = 0.0f;

  void OnFirstFrame() override;
  void OnMasterClientSwitched(net::RoomPlayer newMasterClient) override;
  void OnPlayerEnteredRoom(net::RoomPlayer newPlayer) override;

  // Master only: waits for the due time, then brings the pick-up into play (or a flag back home).
  engine::Routine<> SpawnRoutine();
  // The due time of the next spawn or return: `init` when positive, else now + respawnTime.
  void SetRespawn(float init);

  // Remote-call handlers.
  void Instantiate();
  void Pickup(std::int16_t viewId);
  void Drop(engine::Vector3 position);
  void Return();
  void Destroy();

  // The remote call sent on this spawner's view, as the master sends it (buffered calls removed first where
  // a late joiner must not replay stale ones).
  void SendInstantiate();
  void SendReturn();
  void SendDestroy(bool clearBuffered);
  void SendPickup(std::int16_t viewId);

  // The network time every peer compares due times with.
  static double NetworkTime();
  // Whether the current copy exists and is switched on.
  bool CopyIsOn() const;
  // Whether the current copy lies under its pool's object (not carried).
  bool CopyUnderPool() const;
  // Whether the current copy stands exactly at the spawner's position.
  bool CopyAtHome() const;
  // Whether `obj` is still this spawner's copy.
  bool HasCopy() const;

 private:
  void HandleMasterSwitch();
  void StartSpawnRoutine();
  // The "Instantiate" step; false when no copy could be made.
  bool MakeCopy();
  void AttachToPool(const engine::Vector3& position);
};

}  // namespace brontel
