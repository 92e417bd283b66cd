/*
 * Supplies the scene builders with sprites, sounds, materials and animator controllers, all
 * addressed by name. Sounds are described by a name and a length, and sprites by a path that the
 * code asking for them has to spell in the same way. Materials and the controllers assembled step
 * by step are new on each call, while the list of country codes is built once and shared.
 */
#include "game/scenes/scene_assets.h"

#include <array>
#include <utility>

#include "engine/platform/resources.h"
#include "game/profile/items.h"

namespace brontel::scene_assets {

namespace {

// One sound and its length. The table below has a fixed size of 22, so a new entry needs that
// number raised too; too many entries do not compile, and too few leave blank ones at the end.
struct ClipEntry {
  std::string_view name;
  float length;
};

// Lengths in seconds of the game's sounds.
constexpr std::array<ClipEntry, 22> kClips{{
    {"Shot", 0.4f},         {"ShotNuclear", 1.6f}, {"EngineLoop", 2.0f},     {"Rotate", 0.5f},
    {"Explosion", 1.2f},    {"Hit", 0.3f},         {"ShellExplosion", 0.9f}, {"Click", 0.1f},
    {"WeaponClick", 0.15f}, {"Thunder", 2.5f},     {"Ready", 1.0f},          {"Rain", 10.0f},
    {"WinSfx", 2.0f},       {"LoseSfx", 2.0f},     {"CoinPick", 0.3f},       {"WinMusic", 30.0f},
    {"LoseMusic", 30.0f},   {"Respawn", 0.8f},     {"Pickup", 0.4f},         {"Capture", 1.0f},
    {"LevelUp", 1.5f},      {"Coin", 0.2f},
}};

// Stems of the picture paths: weapon leads to ui/weapon_select_back, ui/weapon_enable_back and
// ui/weapon_enable0 to ui/weapon_enable6.
constexpr std::array<std::string_view, 2> kWeaponPictures{"weapon", "item"};

}  // namespace

const std::vector<std::string>& CountryCodes() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<std::string> codes = {
      "ad", "ae", "af", "ag", "ai", "al", "am", "ao", "aq", "ar", "as", "at", "au", "aw", "ax", "az", "ba",
      "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bl", "bm", "bn", "bo", "bq", "br", "bs", "bt", "bv",
      "bw", "by", "bz", "ca", "cc", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cu",
      "cv", "cw", "cx", "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "eh", "er", "es",
      "et", "fi", "fj", "fk", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gf", "gg", "gh", "gi", "gl", "gm",
      "gn", "gp", "gq", "gr", "gs", "gt", "gu", "gw", "gy", "hk", "hm", "hn", "hr", "ht", "hu", "id", "ie",
      "il", "im", "in", "io", "iq", "ir", "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km",
      "kn", "kp", "kr", "kw", "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly",
      "ma", "mc", "md", "me", "mf", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mp", "mq", "mr", "ms", "mt",
      "mu", "mv", "mw", "mx", "my", "mz", "na", "nc", "ne", "nf", "ng", "ni", "nl", "no", "np", "nr", "nu",
      "nz", "om", "pa", "pe", "pf", "pg", "ph", "pk", "pl", "pm", "pn", "pr", "ps", "pt", "pw", "py", "qa",
      "re", "ro", "rs", "ru", "rw", "sa", "sb", "sc", "sd", "se", "sg", "sh", "si", "sj", "sk", "sl", "sm",
      "sn", "so", "sr", "ss", "st", "sv", "sx", "sy", "sz", "tc", "td", "tf", "tg", "th", "tj", "tk", "tl",
      "tm", "tn", "to", "tr", "tt", "tv", "tw", "tz", "ua", "ug", "um", "us", "uy", "uz", "va", "vc", "ve",
      "vg", "vi", "vn", "vu", "wf", "ws", "ye", "yt", "za", "zm", "zw"};
  return codes;
}

void RegisterSprites(engine::World& world) {
  engine::Resources& resources = world.resources();
  for (const std::string& code : CountryCodes()) resources.AddSprite("country/" + code);
  // The picture for no country is not in the code list, so it needs a line of its own.
  resources.AddSprite("country/none");
  for (std::string_view kind : kWeaponPictures) {
    const std::string base(kind);
    resources.AddSprite("ui/" + base + "_select_back");
    resources.AddSprite("ui/" + base + "_enable_back");
    // The HUD looks pictures up by these indices, so the range has to grow with its buttons and
    // slots.
    for (int i = 0; i < 7; ++i) resources.AddSprite("ui/" + base + "_enable" + std::to_string(i));
  }
}

// Finds the length by an exact match on the name. Shot gives 0.4 seconds, while CannonFire is not
// in the table and falls through to the default of one second, so a misspelt name still yields a
// clip and raises no error.
engine::AudioClipPtr Clip(std::string_view name) {
  for (const ClipEntry& c : kClips) {
    if (c.name == name) return engine::AudioClip::Make(std::string(name), c.length);
  }
  return engine::AudioClip::Make(std::string(name), 1.0f);
}

std::vector<engine::AudioClipPtr> MusicClips() {
  std::vector<engine::AudioClipPtr> clips;
  // Gives Music0 to Music5, each 120 seconds long.
  for (int i = 0; i < 6; ++i) clips.push_back(engine::AudioClip::Make("Music" + std::to_string(i), 120.0f));
  return clips;
}

engine::MaterialPtr NewMaterial(std::string name, engine::Color color) {
  return std::make_shared<engine::Material>(std::move(name), color);
}

engine::TexturePtr Texture(std::string name) {
  return engine::Texture::Make(std::move(name));
}

std::shared_ptr<const engine::AnimatorController> TankAnimator() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "Tank";
  controller->AddFloat("Speed");
  controller->AddState("Idle", engine::AnimationClip{"Idle", 1.0f, true, {}});
  controller->AddState("Fire", engine::AnimationClip{"Fire", 0.2f, false, {}});
  controller->AddState("DamageSpring", engine::AnimationClip{"DamageSpring", 0.3f, false, {}});
  controller->AddState("Init", engine::AnimationClip{"Init", 0.5f, false, {}});
  // Trigger and state share one name, so firing the trigger Fire enters the state Fire. When its
  // clip has run out, the tank returns to Idle, the one looping state here.
  for (const char* trigger : {"Fire", "DamageSpring", "Init"}) {
    controller->AddTriggerTransition("", trigger, trigger);
    controller->AddExitTransition(trigger, "Idle");
  }
  controller->defaultState = "Idle";
  return controller;
}

std::shared_ptr<const engine::AnimatorController> IntroAnimator() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "Intro";
  controller->AddState("Waiting", engine::AnimationClip{"Waiting", 1.0f, true, {}});
  // The clip lasts 0.1 seconds longer than the time of its end event, so EndAnimation falls inside
  // the clip and not on its very last moment.
  controller->AddState("Intro", engine::AnimationClip{"Intro",
                                                      kIntroEndEvent + 0.1f,
                                                      false,
                                                      {{kIntroBackgroundEvent, "EndBackground"},
                                                       {kIntroEndEvent, "EndAnimation"}}});
  controller->AddState("Done", engine::AnimationClip{"Done", 1.0f, true, {}});
  controller->AddTriggerTransition("Waiting", "Intro", "Start");
  // Done loops and has no way out, so the intro runs once for each controller instance in use.
  controller->AddExitTransition("Intro", "Done");
  controller->defaultState = "Waiting";
  return controller;
}

std::shared_ptr<const engine::AnimatorController> ShowcaseTankAnimator() {
  return engine::AnimatorController::TriggeredClips("ShowcaseTank", {engine::AnimationClip{"Tention", 0.6f}});
}

std::shared_ptr<const engine::AnimatorController> PulseAnimator(const std::string& trigger) {
  // For the trigger Coin this gives the name CoinPulse and a single clip called Coin, 0.3 seconds
  // long.
  return engine::AnimatorController::TriggeredClips(trigger + "Pulse",
                                                    {engine::AnimationClip{trigger, 0.3f}});
}

std::shared_ptr<const engine::AnimatorController> BulletDescAnimator() {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "BulletDesc";
  controller->AddState("Idle", engine::AnimationClip{"Idle", 1.0f, true, {}});
  // No trigger leads into this state, so it has to be started by its name; afterwards it falls
  // back to Idle by itself.
  controller->AddState("bulletRemain", engine::AnimationClip{"bulletRemain", 0.8f, false, {}});
  controller->AddExitTransition("bulletRemain", "Idle");
  controller->defaultState = "Idle";
  return controller;
}

// Registers the path when the lookup finds nothing, so callers need not have listed the sprite
// beforehand.
engine::Sprite* SpriteAt(const std::string& path) {
  engine::Sprite* sprite = engine::Resources::LoadSprite(path);
  return sprite != nullptr ? sprite : engine::Resources::RegisterSprite(path);
}

std::vector<engine::Sprite*> RewardSprites() {
  std::vector<engine::Sprite*> sprites;
  // The position in the list equals the numeric value of the reward kind, from 0 up to and
  // including Question. A kind with a higher value would get no picture.
  for (int kind = 0; kind <= static_cast<int>(Items::Question); ++kind)
    sprites.push_back(SpriteAt("reward/" + std::to_string(kind)));
  return sprites;
}

}  // namespace brontel::scene_assets
