#pragma once

#include "engine/core/world.h"

namespace brontel {

// The objects every scene of the game expects to outlive it: the profile, the application object, the
// leaderboard service with its waits, and the audio manager. Each scene builder calls this; whatever exists
// already is kept, so only the first scene of a run makes them.
void EnsurePersistentObjects(engine::World& world);

}  // namespace brontel
