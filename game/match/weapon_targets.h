#pragma once

#include <functional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace brontel {

class Bullet;
class Player;

// The shared steps of the special-weapon projectiles.
namespace weapon {

// Up to `maxTargets` tanks on the tank layer within `explosionRange` of the weapon, in the order the physics
// reports them, each once, skipping those `friendly(owner tank, tank)` excludes.
std::vector<engine::Ref<Player>> CollectTargets(
    const Bullet& weapon, const std::function<bool(const Player* origin, const Player* target)>& friendly);

// Damages each of `targets` with the weapon, handing the weapon back to its pool right after the first hit,
// as a burst does (the pool's return runs between the first victim and the rest, so the list is copied).
void DamageTargets(Bullet& weapon, std::vector<engine::Ref<Player>> targets);

// The weapon's explosion sound at its position, when sound effects are on and it has a clip.
void PlayExplosionSound(const engine::AudioClipPtr& clip, const engine::Vector3& position);

// The firing tank's tank component, or nullptr.
Player* OwnerTank(const Bullet& weapon);

// Whether the match controller reports the match as over (no controller: it is not).
bool MatchOver();

}  // namespace weapon
}  // namespace brontel
