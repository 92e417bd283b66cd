#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/match/object_spawner.h"
#include "services/net/network_view.h"

namespace brontel {

class Player;

// The pick-up component of a pick-up template. Contacts are judged by the master client alone; the change
// it decides reaches every peer through the spawner's remote calls.
class Collectible : public engine::ComponentOf<Collectible> {
 public:
  Collectible();
  Collectible(const Collectible&) = default;

  engine::AudioClipPtr useClip;
  engine::Ref<ObjectSpawner> spawner;
  int carrierId = -1;

  // Contact handler.
  void OnTriggerEnter(engine::Collider& other) override;
  // The effect on the touching tank (nullptr: no tank touched); true when the pick-up was taken.
  virtual bool Apply(Player* p);
  virtual void OnPickup() {}
  virtual void OnDrop() {}
  virtual void OnReturn() {}

  void OnDespawn();

 protected:
  // The tank of a collider's object, or nullptr.
  static Player* TankOf(engine::Collider& other);
  static bool IsMaster();
  net::NetworkView* SpawnerView() const;
};

}  // namespace brontel
