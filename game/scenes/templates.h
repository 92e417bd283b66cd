#pragma once

#include <array>

#include "engine/core/world.h"

namespace brontel {

// Names of the registered templates.
inline constexpr const char* kTankTemplate = "PlayerTank";  // the entry of GameManager::playerPrefabs
// Shot kinds 0..6, as Player::bullets holds them.
inline constexpr std::array<const char*, 7> kBulletTemplates{
    "Shell", "LandMine", "Grenade", "ThroughShell", "GuidedShell", "TripleGuidedShell", "NuclearBomb"};
inline constexpr const char* kBotShellTemplate = "BotShell";  // entry 0 of the bot tank's shots
inline constexpr const char* kShotEffect = "FXShot";
inline constexpr const char* kNuclearShotEffect = "FXNuclearShot";
inline constexpr const char* kTankExplosionEffect = "FXPlayerExplosion";
inline constexpr const char* kHitEffect = "FXHit";
inline constexpr const char* kShellExplosionEffect = "FXShellExplosion";
inline constexpr const char* kSoundPlayer = "SoundPlayer";
inline constexpr const char* kFloatingText = "FloatingText";
inline constexpr const char* kCoinTemplate = "Coin";
inline constexpr const char* kCannonShellTemplate = "CannonShell";  // the scenery turret's shell
// Also registered: the bot tank (kBotTemplate, game/match/bot_template.h) and the pick-ups
// (game/match/pickup_templates.h).

// Physics layer of the tanks' colliders.
inline constexpr int kPlayerLayer = 8;

// Registers every template with the world's template registry (the tank also serves network instantiation,
// which builds by the same name).
void RegisterGameTemplates(engine::World& world);

}  // namespace brontel
