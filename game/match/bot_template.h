#pragma once

#include "engine/core/game_object.h"

namespace brontel {

class PlayerBot;

// Name under which the map scenes register the bot template for network instantiation; the template's root
// object carries the same name, since BotSpawner instantiates `prefabs[0]` by its name.
inline constexpr const char* kBotTemplate = "BotTank";

// Gives a tank template's root the bot's own components, for a template builder to call on the root it is
// building, before it fills in the tank fields (renderers, minimap markers, turret, muzzle, label, bars,
// flags, bullets with the bot shell at entry 0, explosion effects and clip) on the returned PlayerBot as it
// would on a Player. The root must not carry a plain Player. Adds what is missing: a NetworkView observing
// only the bot (whose stream carries its slot and turret yaw, then the transform synchronisation), a
// TransformSync, a kinematic Rigidbody without gravity, a NavMeshAgent at the bot's speed, and the PlayerBot
// with speed 8, scan range 6 and maximum health 50. The root goes on the "Player" physics layer; it needs a
// solid collider there.
PlayerBot* SetUpBotTemplate(engine::GameObject& root);

}  // namespace brontel
