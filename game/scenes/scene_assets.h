#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/world.h"
#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {
struct Sprite;
}

namespace brontel {

// Placeholder assets of the scenes and templates: named sounds with their lengths, materials, textures,
// sprites and animator controllers with the parameters and events the game code uses.
namespace scene_assets {

// Every country code that has a flag sprite ("country/<code>", lower case), besides "country/none".
const std::vector<std::string>& CountryCodes();

// Registers the world's sprites: the flags and the HUD's weapon and item pictures. Safe to call again.
void RegisterSprites(engine::World& world);

// The sprite at `path`, registered when missing.
engine::Sprite* SpriteAt(const std::string& path);

// One picture per reward kind ("reward/<kind number>"), indexed by the kind, registered when missing.
std::vector<engine::Sprite*> RewardSprites();

// A sound by name; the table below gives each its length. An unknown name is a one-second clip.
engine::AudioClipPtr Clip(std::string_view name);

// The music tracks: 0 the lobby, 1..4 the maps, 5 kept back (never chosen at a map load).
std::vector<engine::AudioClipPtr> MusicClips();

engine::MaterialPtr NewMaterial(std::string name, engine::Color color);
engine::TexturePtr Texture(std::string name);

// The tank: float "Speed", triggers "Fire", "DamageSpring" and "Init", each playing a short clip.
std::shared_ptr<const engine::AnimatorController> TankAnimator();
// The versus intro: trigger "Start" plays the intro, whose events "EndBackground" and "EndAnimation" drive
// it.
std::shared_ptr<const engine::AnimatorController> IntroAnimator();
// A presentation tank of the intro or the result view ("Tention").
std::shared_ptr<const engine::AnimatorController> ShowcaseTankAnimator();
// A HUD label that pulses on a trigger of `trigger`'s name ("Score", "Coin").
std::shared_ptr<const engine::AnimatorController> PulseAnimator(const std::string& trigger);
// The ammunition description label: state "bulletRemain".
std::shared_ptr<const engine::AnimatorController> BulletDescAnimator();

// Seconds of the intro clip until its events.
inline constexpr float kIntroBackgroundEvent = 0.5f;
inline constexpr float kIntroEndEvent = 2.5f;

}  // namespace scene_assets
}  // namespace brontel
