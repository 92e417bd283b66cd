#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "game/match/object_spawner.h"

namespace brontel {

// A team's capture zone: an enemy flag carried into it scores a capture for the zone's team, when the
// team's own flag (if required) is at home.
class CollectibleZone : public engine::ComponentOf<CollectibleZone> {
 public:
  int teamIndex = 0;
  engine::Ref<ObjectSpawner> requireObject;
  engine::AudioClipPtr scoreClip;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace brontel
