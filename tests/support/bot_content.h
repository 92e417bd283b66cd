/*
 * Registers a bot template and a map that spawns it. AddBotContent is the entry point: it adds the
 * game's and the pick-up map's content, then hands BuildTestBot and BuildBotMap to the world as
 * builders. The two meet through kBotTemplate, the name under which the map's spawner looks up the
 * bot.
 */
#pragma once

// The bot map: the pick-up map with the bot template set on the match controller's bot spawner. The bot
// template is a small tank with the bot's own components (SetUpBotTemplate), the game's plain shell and
// tank explosion effect.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/slider.h"
#include "support/bots_scene.h"
#include "game/match/bot_spawner.h"
#include "game/match/bot_template.h"
#include "game/match/player_bot.h"
#include "game/scenes/templates.h"

namespace brontel::testing {

inline constexpr const char* kBotMap = "BotMap";
// Has to differ from the other build indices in the same world; the pick-up map, registered
// alongside, uses 3.
inline constexpr int kBotMapIndex = 4;

inline engine::GameObject* BuildTestBot(engine::Transform* parent) {
  engine::World& world = engine::World::Current();
  engine::GameObject* root = engine::GameObject::Create(kBotTemplate, parent);
  root->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  root->AddComponent<engine::Animator>(Triggers({"Init", "Fire", "DamageSpring"}));
  PlayerBot* bot = SetUpBotTemplate(*root);
  bot->renderers.emplace_back(
      Make("Hull", root)->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("Hull")));
  // The order fixes the indices in minimapRenderers: 0 team, 1 self, 2 extra.
  for (const char* marker : {"MinimapTeam", "MinimapSelf", "MinimapExtra"})
    bot->minimapRenderers.emplace_back(
        Make(marker, root)->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>(marker)));
  engine::GameObject* turret = Make("Turret", root);
  bot->turret = &turret->transform();
  // Child of the turret, not of the root, so the shot position turns with the turret and stays one
  // unit along its z axis.
  engine::GameObject* muzzle = Make("Muzzle", turret);
  muzzle->transform().SetLocalPosition({0.0f, 0.3f, 1.0f});
  bot->shotPos = &muzzle->transform();
  bot->label = Make("Label", root)->AddComponent<engine::TextMesh>();
  bot->healthSlider = Make("HealthBar", root)->AddComponent<engine::Slider>();
  bot->shieldSlider = Make("ShieldBar", root)->AddComponent<engine::Slider>();
  bot->flag0 = Make("Flag0", root);
  bot->explosionFXs.emplace_back(world.templates().Prefab(kTankExplosionEffect));
  for (const char* shell : kBulletTemplates) bot->bullets.emplace_back(world.templates().Prefab(shell));
  return root;
}

inline void BuildBotMap() {
  BuildPickupMap();
  // Must follow BuildPickupMap, since the search finds only objects that exist already. The result
  // is used unchecked, so the map has to contain a BotSpawner.
  auto* spawner = engine::Object::FindObjectOfType<BotSpawner>(true);
  spawner->prefabs = {engine::World::Current().templates().Prefab(kBotTemplate)};
}

// Not to be confused with AddBotsContent, which it calls and which brings the body tank and the
// pick-up map.
inline void AddBotContent(engine::World& world) {
  RegisterGameTemplates(world);
  AddBotsContent(world);
  world.templates().Add(kBotTemplate, BuildTestBot);
  world.scenes().Register(kBotMap, kBotMapIndex, BuildBotMap);
}

}  // namespace brontel::testing
