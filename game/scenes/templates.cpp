/*
 * Builds the match's game objects in code and registers each builder with the world under a name.
 * RegisterGameTemplates is the entry point; it gives the registry functions that make a new object
 * tree under a given parent whenever they run. Effect, ShellTemplate and Tank do the larger builds
 * on top of Child and Mesh. Shells look up the hit and explosion effects by name, and tanks look
 * up effects, floating text and shells, so effects are registered first, then shells, then tanks.
 * Builders that need the world capture it by reference, so it must outlive them.
 */
#include "game/scenes/templates.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/slider.h"
#include "game/match/auto_rotate.h"
#include "game/match/bot_template.h"
#include "game/match/bullet.h"
#include "game/match/destroy_self.h"
#include "game/match/floating_text.h"
#include "game/match/land_mine_controller.h"
#include "game/match/mine_controller.h"
#include "game/match/neuclear_controller.h"
#include "game/match/orbit_camera.h"
#include "game/match/particle_color.h"
#include "game/match/pickup_templates.h"
#include "game/match/player.h"
#include "game/match/player_bot.h"
#include "game/match/pool_particle.h"
#include "game/match/shell.h"
#include "game/match/shield_pack.h"
#include "game/match/ui_billboard.h"
#include "game/scenes/scene_assets.h"
#include "game/scenes/scenery.h"
#include "services/net/network_view.h"
#include "services/net/transform_sync.h"

namespace brontel {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
namespace assets = scene_assets;

namespace {

// The position is set after parenting, so `local` is an offset in the parent's space: the muzzle
// at height 0.3 under a turret at height 1.2 sits 1.5 above the tank's root.
GameObject* Child(GameObject& parent, const std::string& name, Vector3 local = {}) {
  GameObject* child = GameObject::Create(name, &parent.transform());
  child->transform().SetLocalPosition(local);
  return child;
}

// The renderer goes on `object` itself and is returned, so a caller can also keep it in a field,
// as the tank does with its hull, tracks and minimap markers.
engine::MeshRenderer* Mesh(GameObject& object, const std::string& material,
                           engine::Color color = engine::Color::white()) {
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  renderer->SetMaterial(assets::NewMaterial(material, color));
  return renderer;
}

// A pooled one-shot particle effect whose systems last `seconds`.
GameObject* Effect(Transform* parent, const char* name, float seconds) {
  GameObject* root = GameObject::Create(name, parent);
  // The tank explosion takes its team's colour (the bots' respawn tints it).
  ParticleColor* tint =
      std::string(name) == kTankExplosionEffect ? root->AddComponent<ParticleColor>() : nullptr;
  for (const char* part : {"Flash", "Smoke"}) {
    GameObject* system = Child(*root, part);
    auto* ps = system->AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    // Smoke lasts the whole time and the flash half of it: the nuclear shot's 2.0 gives 2.0 and
    // 1.0.
    ps->main.duration = std::string(part) == "Smoke" ? seconds : seconds / 2;
    ps->main.startLifetime = 0.2f;
    // `tint` is null except for the tank explosion, which lists both of its systems here so that
    // they are coloured together.
    if (tint != nullptr) tint->particles.emplace_back(ps);
  }
  root->AddComponent<PoolParticle>();
  return root;
}

// Which projectile component a shot kind carries: the plain shell, or one of the special weapons.
enum class Weapon { Plain, LandMine, TimedMine, Nuclear };

// One row of the shot table. `name` is the template's name and, with "Mat" added, its material's;
// `weapon` picks the component, and the remaining numbers are copied into that component's Bullet
// fields.
struct ShellKind {
  const char* name;
  Weapon weapon;
  float speed;
  int damage;
  int maxBounce;
  float explosionRange;
};

// Takes the place of the table's 3 in the bots' copy of the plain shell; speed, bounces and range
// stay as in the table.
constexpr int kBotShellTemplateDamage = 10;

// The shells by shot kind; the handler of each shot call gives its own launch speed, this is the template's.
constexpr std::array<ShellKind, 7> kShellKinds{{
    {"Shell", Weapon::Plain, 15.0f, 3, 0, 1.0f},
    {"LandMine", Weapon::LandMine, 15.0f, 6, 0, 3.0f},
    {"Grenade", Weapon::TimedMine, 15.0f, 6, 0, 3.0f},
    {"ThroughShell", Weapon::Plain, 35.0f, 5, 0, 1.0f},
    {"GuidedShell", Weapon::Plain, 15.0f, 5, 0, 1.0f},
    {"TripleGuidedShell", Weapon::Plain, 15.0f, 4, 0, 1.0f},
    // The special weapons set their own damage, speed, targets and range when made; these are overwritten.
    {"NuclearBomb", Weapon::Nuclear, 0.0f, 20, 0, 10.0f},
}};

// Gives the shell a body without gravity and a trigger sphere, adds the component its kind asks
// for, then fills the fields that all kinds share through a Bullet pointer. The hit and shell
// explosion effects must be registered before this runs.
GameObject* ShellTemplate(Transform* parent, const ShellKind& kind, engine::World& world) {
  GameObject* root = GameObject::Create(kind.name, parent);
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  auto* collider = root->AddComponent<engine::SphereCollider>();
  collider->isTrigger = true;
  collider->radius = 0.3f;
  engine::MeshRenderer* mesh = Mesh(*root, std::string(kind.name) + "Mat");
  // Each Weapon value has a case that sets this pointer, and the code after the switch uses it
  // unchecked. A new value needs a case of its own, or the writes below go through null.
  Bullet* bullet = nullptr;
  switch (kind.weapon) {
    case Weapon::Plain:
      bullet = root->AddComponent<Bullet>();
      break;
    case Weapon::LandMine:
      bullet = root->AddComponent<LandMineController>();
      break;
    case Weapon::TimedMine:
      bullet = root->AddComponent<MineController>();
      break;
    case Weapon::Nuclear: {
      // Kept in its own type first, because `renderer` is set through NeuclearController before
      // the bomb is handled as a Bullet like the others.
      auto* bomb = root->AddComponent<NeuclearController>();
      bomb->renderer = mesh;
      bullet = bomb;
      break;
    }
  }
  bullet->speed = kind.speed;
  bullet->damage = kind.damage;
  bullet->maxBounce = kind.maxBounce;
  bullet->explosionRange = kind.explosionRange;
  bullet->hitClip = assets::Clip("Hit");
  bullet->explosionClip = assets::Clip("ShellExplosion");
  bullet->hitFXs.emplace_back(world.templates().Prefab(kHitEffect));
  // The same effect goes into the list and into the single field below, so a different explosion
  // has to be set in both.
  bullet->explosionFXs.emplace_back(world.templates().Prefab(kShellExplosionEffect));
  bullet->explosionFX = world.templates().Prefab(kShellExplosionEffect);
  return root;
}

// The player's tank, or with `bot` the self-driving one: the same body, parts and fields, the bot's own
// components (navigation agent, kinematic body, state stream) instead of the player's controls.
GameObject* Tank(Transform* parent, engine::World& world, const char* name, bool bot) {
  engine::Templates& templates = world.templates();
  GameObject* root = GameObject::Create(name, parent);
  root->layer = kPlayerLayer;
  // Hull and turret: shells leave the muzzle 1.5 above the ground, so a box no taller than the hull (1.2)
  // let every straight shot pass just over a tank standing on the floor.
  auto* collider = root->AddComponent<engine::BoxCollider>();
  collider->size = Vector3(2.0f, 1.8f, 3.0f);
  // Half the height, so the box stands on the ground and reaches from 0 to 1.8, which takes in the
  // muzzle's height of 1.5.
  collider->center = Vector3(0.0f, 0.9f, 0.0f);
  root->AddComponent<engine::AudioSource>();
  root->AddComponent<engine::Animator>(assets::TankAnimator());
  Player* player = nullptr;
  // Either branch leaves `player` set, and everything below fills both kinds of tank through it.
  // The bot's components come from SetUpBotTemplate, so a component added in the else branch
  // reaches the player's tank only.
  if (bot) {
    player = SetUpBotTemplate(*root);
  } else {
    auto* view = root->AddComponent<net::NetworkView>();
    auto* sync = root->AddComponent<net::TransformSync>();
    root->AddComponent<engine::Rigidbody>()->freezeRotation = true;
    auto* line = root->AddComponent<engine::LineRenderer>();
    line->SetMaterial(assets::NewMaterial("AimLine", engine::Color::white()));
    player = root->AddComponent<Player>();
    view->AddObserved(sync);
    view->AddObserved(player);
  }

  for (const char* part : {"Hull", "TrackLeft", "TrackRight"}) {
    player->renderers.emplace_back(Mesh(*Child(*root, part), std::string(part) + "Mat"));
  }
  // Appended in the order team, self, extra, and held 5 above the root, higher than the overhead
  // display at 3.
  for (const char* marker : {"MinimapTeam", "MinimapSelf", "MinimapExtra"}) {
    player->minimapRenderers.emplace_back(Mesh(*Child(*root, marker, Vector3(0, 5, 0)), marker));
  }
  GameObject* turret = Child(*root, "Turret", Vector3(0, 1.2f, 0));
  Mesh(*turret, "TurretMat");
  player->turret = &turret->transform();
  // Hangs from the turret, so the shot position turns with it. At rest it is 2.4 ahead of the
  // tank's centre while the box ends at 1.5, so a shell of radius 0.3 starts clear of its own
  // tank's box.
  player->shotPos = &Child(*turret, "Muzzle", Vector3(0, 0.3f, 2.4f))->transform();

  GameObject* hud = Child(*root, "Overhead", Vector3(0, 3.0f, 0));
  // Sits on the common parent, so the label, bars, flags and crowns turn as one instead of each
  // about its own centre.
  hud->AddComponent<UIBillboard>();
  player->label = Child(*hud, "Label")->AddComponent<engine::TextMesh>();
  player->healthSlider = Child(*hud, "HealthBar")->AddComponent<engine::Slider>();
  player->shieldSlider = Child(*hud, "ShieldBar")->AddComponent<engine::Slider>();
  GameObject* flag0 = Child(*hud, "Flag0");
  flag0->AddComponent<engine::SpriteRenderer>()->sprite = world.resources().FindSprite("country/none");
  player->flag0 = flag0;
  GameObject* flag1 = Child(*hud, "Flag1");
  flag1->AddComponent<engine::SpriteRenderer>();
  player->flag1 = flag1;
  player->scorePoint = Child(*hud, "ScorePoint")->AddComponent<engine::TextMesh>();
  player->bigGoldCrown = Child(*hud, "BigGoldCrown");
  player->smallGoldCrown = Child(*hud, "SmallGoldCrown");
  player->bigSilverCrown = Child(*hud, "BigSilverCrown");
  player->smallSilverCrown = Child(*hud, "SmallSilverCrown");
  GameObject* grade = Child(*hud, "GradeIcon");
  player->smallGradeRenderer = Mesh(*grade, "GradeMat");
  // Added in number order, so an icon's place in the list follows the number in its texture name,
  // from grade_small_0 to grade_small_3.
  for (int i = 0; i < 4; ++i)
    player->gradeSmallIcons.push_back(assets::Texture("grade_small_" + std::to_string(i)));

  // Centred on the hull and just round it: a shell leaving the muzzle starts outside the bubble, so only
  // projectiles coming in count against it.
  GameObject* shield = Child(*root, "ShieldPack", Vector3(0, 0.6f, 0));
  Mesh(*shield, "ShieldMat", engine::Color{0.4f, 0.7f, 1.0f, 0.5f});
  if (!bot) {
    // The bubble counts the projectiles that reach it; it is shown only while the player holds a shield.
    auto* bubble = shield->AddComponent<engine::SphereCollider>();
    bubble->isTrigger = true;
    // From this centre the muzzle is 0.9 up and 2.4 ahead, about 2.56 away. Bubble and shell radii
    // add up to 1.9 + 0.3 = 2.2, so a new shell does not touch it; a bubble radius above about
    // 2.26 would.
    bubble->radius = 1.9f;
    shield->AddComponent<ShieldPack>()->player = root;
    shield->SetActive(false);
  }
  player->shieldPack = shield;
  for (int i = 0; i < 5; ++i) {
    // Children of the turret rather than the hull, so they follow the aim.
    GameObject* machine = Child(*turret, "Machine" + std::to_string(i));
    Mesh(*machine, "MachineMat");
    player->machines.emplace_back(machine);
  }

  if (!bot) {
    // Only the player's tank carries a camera, starting 6 above and 10 behind; a camera on each
    // bot would add a view per bot.
    GameObject* orbit = Child(*root, "OrbitCamera", Vector3(0, 6, -10));
    orbit->AddComponent<engine::Camera>();
    orbit->AddComponent<OrbitCamera>()->target = &root->transform();
    player->orbitCamera = orbit;
  }

  player->shotClip = assets::Clip("Shot");
  player->shotNuclearClip = assets::Clip("ShotNuclear");
  player->moveClip = assets::Clip("EngineLoop");
  player->rotateClip = assets::Clip("Rotate");
  player->explosionClip = assets::Clip("Explosion");
  player->shotFX = templates.Prefab(kShotEffect);
  player->neuclearFx = templates.Prefab(kNuclearShotEffect);
  player->explosionFX = templates.Prefab(kTankExplosionEffect);
  player->explosionFXs.emplace_back(templates.Prefab(kTankExplosionEffect));
  player->hitPointFX = templates.Prefab(kHitEffect);
  player->floatingText = templates.Prefab(kFloatingText);
  // Filled in the order of kBulletTemplates, so a shot kind is also the index of its shell: kind 3
  // is ThroughShell. The bot's replacement of entry 0 below relies on this.
  for (const char* shell : kBulletTemplates) player->bullets.emplace_back(templates.Prefab(shell));
  // The bots fire shells of their own: a pooled shell keeps its last damage and team, so sharing the players'
  // template would hand a player's next shot a bot's damage.
  if (bot) player->bullets[0] = templates.Prefab(kBotShellTemplate);
  return root;
}

}  // namespace

// Sprites go in first because the tank builder asks the world's resources for one.
void RegisterGameTemplates(engine::World& world) {
  scene_assets::RegisterSprites(world);
  engine::Templates& templates = world.templates();
  templates.Add(kShotEffect, [](Transform* p) { return Effect(p, kShotEffect, 0.3f); });
  templates.Add(kNuclearShotEffect, [](Transform* p) { return Effect(p, kNuclearShotEffect, 2.0f); });
  templates.Add(kTankExplosionEffect, [](Transform* p) { return Effect(p, kTankExplosionEffect, 1.5f); });
  templates.Add(kHitEffect, [](Transform* p) { return Effect(p, kHitEffect, 0.5f); });
  templates.Add(kShellExplosionEffect, [](Transform* p) { return Effect(p, kShellExplosionEffect, 1.0f); });
  templates.Add(kSoundPlayer, [](Transform* p) {
    GameObject* root = GameObject::Create(kSoundPlayer, p);
    root->AddComponent<engine::AudioSource>()->spatialBlend = 1.0f;
    return root;
  });
  templates.Add(kFloatingText, [](Transform* p) {
    GameObject* root = GameObject::Create(kFloatingText, p);
    root->AddComponent<engine::TextMesh>();
    // Rises, faces the match camera and removes itself after its three seconds.
    root->AddComponent<FloatingText>()->DestroyTime = 3.0f;
    return root;
  });
  templates.Add(kCoinTemplate, [](Transform* p) {
    GameObject* root = GameObject::Create(kCoinTemplate, p);
    Mesh(*root, "CoinMat", engine::Color::yellow());
    root->AddComponent<AutoRotate>()->speed = Vector3(0, 360, 0);
    root->AddComponent<DestroySelf>()->destroyTime = 2.0f;
    return root;
  });
  templates.Add(kCannonShellTemplate, [](Transform* p) {
    GameObject* root = GameObject::Create(kCannonShellTemplate, p);
    root->AddComponent<engine::Rigidbody>()->useGravity = false;
    // Two spheres share the object: a solid one of 0.2 and, round it, a trigger of 0.4, which
    // therefore overlaps a target before the solid one touches it.
    root->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    auto* trigger = root->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.4f;
    Mesh(*root, "CannonShellMat", engine::Color::black());
    auto* shell = root->AddComponent<Shell>();
    GameObject* blast = Child(*root, "Explosion");
    auto* particles = blast->AddComponent<engine::ParticleSystem>();
    // Must not start with the shell, since the blast belongs to its end; Shell gets the system and
    // the sound through the two fields set below.
    particles->main.playOnAwake = false;
    particles->main.loop = false;
    shell->m_ExplosionParticles = particles;
    auto* audio = root->AddComponent<engine::AudioSource>();
    audio->clip = assets::Clip("ShellExplosion");
    shell->m_ExplosionAudio = audio;
    return root;
  });
  for (const ShellKind& kind : kShellKinds) {
    // Names are compared as std::string because comparing the const char pointers would compare
    // addresses. Only the "Shell" row matches, so the seven rows give eight templates.
    if (kind.weapon == Weapon::Plain && std::string(kind.name) == kBulletTemplates[0]) {
      ShellKind botShell = kind;
      botShell.name = kBotShellTemplate;
      botShell.damage = kBotShellTemplateDamage;
      // `botShell` is local to this block, so the builder captures it by value; a reference would
      // dangle once the block ends.
      templates.Add(kBotShellTemplate,
                    [&world, botShell](Transform* p) { return ShellTemplate(p, botShell, world); });
    }
    templates.Add(kind.name, [&world, kind](Transform* p) { return ShellTemplate(p, kind, world); });
  }
  templates.Add(kTankTemplate, [&world](Transform* p) { return Tank(p, world, kTankTemplate, false); });
  templates.Add(kBotTemplate, [&world](Transform* p) { return Tank(p, world, kBotTemplate, true); });
  RegisterPickupTemplates(world);
  RegisterSceneryTemplates(world);
}

}  // namespace brontel
