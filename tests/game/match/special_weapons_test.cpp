/*
 * Plays the special weapons out in a simulated match world and checks who is hurt, what stays
 * active and which effects and sounds appear. Most weapon tests take the same path: build a
 * template, place tanks by position and team, step once, fire, then step on and read the results
 * off the tanks and the weapon. Time passes only through the step calls, at 0.02 s a step, so the
 * step counts decide which side of a delay a check falls on. The parameterized fixtures run one
 * body over a small table of cases. The shield and the explosion placer are driven by direct calls
 * or messages instead of flight and contact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "game/match/boom.h"
#include "game/match/bullet.h"
#include "game/match/land_mine_controller.h"
#include "game/match/mine_controller.h"
#include "game/match/neuclear_controller.h"
#include "game/match/shell.h"
#include "game/match/shield_pack.h"
#include "support/weapon_world.h"

namespace brontel::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

using SpecialWeapons = WeaponWorld;

// One row of the bomb table. The enemy stands enemyDistance along x from the bomb, and goesOff is
// the expected outcome. At 8 the enemy is inside the reach of 10 and the bomb goes off; at 12 it
// waits, unless friendly fire makes the mate at 3 a valid target.
struct BombCase {
  float enemyDistance;
  bool friendlyFire;
  bool goesOff;
};

class NuclearBomb : public WeaponWorld, public ::testing::WithParamInterface<BombCase> {};

// The bomb is laid at the shooter's own position, so the first contact comes without anyone
// moving. That contact only leads to an explosion if a tank that may be hurt is in range;
// otherwise the bomb stays armed for a later contact.
TEST_P(NuclearBomb, TheFiringTanksOwnContactSetsItOffOnlyWithAnEnemyInRange) {
  const BombCase c = GetParam();
  const auto clip = engine::AudioClip::Make("nuke", 1.0f);
  GameObject* bombTemplate = WeaponTemplate<NeuclearController>("Nuclear", clip);
  // Starting at 2000 health keeps a tank alive through a hit of 1000, so the loss can be read
  // directly as 2000 - 1000 = 1000.
  PlayerBot* shooter = Tank("shooter", {0, 0, 0}, 0, 2000);
  // Three units away is well within reach in every case, so friendlyFire alone decides whether the
  // mate is hurt.
  PlayerBot* mate = Tank("mate", {3, 0, 0}, 0, 2000);
  PlayerBot* enemy = Tank("enemy", {c.enemyDistance, 0, 0}, 1, 2000);
  manager->friendlyFire = c.friendlyFire;
  Steps(1);
  auto* bomb = Fire<NeuclearController>(bombTemplate, shooter, {0, 0, 0});
  bomb->renderer = bomb->gameObject().AddComponent<engine::MeshRenderer>();
  bomb->SendMessage("OnSpawn");  // the renderer is scene data; hand the copy out again with it in place
  EXPECT_EQ(bomb->damage, 1000);
  EXPECT_FALSE(bomb->renderer->enabled());
  Steps(3);

  // The rows use 8 and 12, so the exact limit of 10 is not exercised.
  EXPECT_EQ(enemy->health, c.enemyDistance <= 10.0f ? 1000 : 2000);
  EXPECT_EQ(mate->health, c.friendlyFire ? 1000 : 2000);
  EXPECT_EQ(shooter->health, 2000);  // never its own firing tank
  EXPECT_EQ(bomb->gameObject().activeSelf(), !c.goesOff);
  EXPECT_EQ(ActiveNamed(kBoomFx), c.goesOff ? 1 : 0);
  EXPECT_EQ(SoundsOf(clip), c.goesOff ? 1 : 0);
  // The mate is looked up once in every case, also when the bomb then stays quiet. The tally must
  // be read before the enemy is moved below, because a second contact may look again.
  EXPECT_EQ(world.log().Count("IsFriendlyFire:mate"), 1u);
  if (c.goesOff) return;

  // Still waiting, invisible and still: the enemy driving onto it sets it off.
  EXPECT_EQ(bomb->transform().position(), Vector3(0, 0, 0));
  EXPECT_EQ(bomb->_myRigidbody->velocity, Vector3::zero());
  // Moves the enemy from 12 units away to 1, which gives the waiting bomb a new contact.
  enemy->transform().SetPosition({0, 0, 1.0f});
  Steps(2);
  EXPECT_EQ(enemy->health, 1000);
  EXPECT_FALSE(bomb->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, NuclearBomb,
                         ::testing::Values(BombCase{8.0f, false, true}, BombCase{12.0f, false, false},
                                           BombCase{12.0f, true, true}));

// The mine flies at e1, the first tank in its way, and the damage spreads from there. Four enemies
// lose health while the fifth, the mate and the shooter keep theirs.
TEST_F(SpecialWeapons, LandMineSlidesAlongTheTurretAndHitsUpToFourEnemiesAroundItsFirstTank) {
  GameObject* mineTemplate = WeaponTemplate<LandMineController>("LandMine");
  PlayerBot* shooter = Tank("shooter", {0, 0, -3}, 0);
  std::vector<PlayerBot*> enemies;
  enemies.push_back(Tank("e1", {6, 0, 0}, 1));
  // The mate is created between the enemies but kept out of the vector, so indexes 0 to 4 still
  // read e1 to e5.
  PlayerBot* mate = Tank("mate", {5, 0, -3}, 0);
  enemies.push_back(Tank("e2", {6, 0, 2}, 1));
  enemies.push_back(Tank("e3", {6, 0, -2}, 1));
  enemies.push_back(Tank("e4", {8, 0, 0}, 1));
  enemies.push_back(Tank("e5", {4, 0, 3}, 1));
  Steps(1);
  auto* mine = Fire<LandMineController>(mineTemplate, shooter, {0, 0, 0}, 90.0f);
  // Yaw 90 turns forward from +z to +x, so a launch speed of 15 becomes (15, 0, 0).
  EXPECT_EQ(mine->_myRigidbody->velocity, Vector3(15, 0, 0));
  EXPECT_EQ(mine->damage, 3);
  // 40 steps are 0.8 s, enough for 12 units at speed 15, and e1 stands at 6.
  Steps(40);

  EXPECT_EQ(enemies[0]->health, 97);
  EXPECT_EQ(enemies[1]->health, 97);
  EXPECT_EQ(enemies[2]->health, 97);
  EXPECT_EQ(enemies[3]->health, 97);
  // e5 is the one enemy left out, about 3.6 units from e1, while e2, e3 and e4 are 2 units from
  // it.
  EXPECT_EQ(enemies[4]->health, 100);
  EXPECT_EQ(mate->health, 100);
  EXPECT_EQ(shooter->health, 100);
  EXPECT_FALSE(mine->gameObject().activeSelf());
  EXPECT_EQ(ActiveNamed(kBoomFx), 1);
  // The text carries no tank name, so this covers every tank: the land mine leaves its mate alone
  // without the friendly-fire lookup that the bomb makes.
  EXPECT_EQ(world.log().Count("IsFriendlyFire:"), 0u);
}

// The mine collects its targets on contact and deals the damage when its time is up. Moving two
// tanks far away in between shows that the list counts, not the distance at the moment of the
// explosion.
TEST_F(SpecialWeapons, TimedMineDamagesItsLastListWhereverTheTanksAreAfterThreeSeconds) {
  const auto clip = engine::AudioClip::Make("grenade", 1.0f);
  GameObject* mineTemplate = WeaponTemplate<MineController>("Grenade", clip);
  PlayerBot* shooter = Tank("shooter", {0, 0, -3}, 0);
  PlayerBot* a = Tank("a", {3, 0, 0}, 1);
  PlayerBot* b = Tank("b", {3, 0, 6}, 1);
  PlayerBot* c = Tank("c", {-3, 0, 5}, 1);
  Steps(1);
  auto* mine = Fire<MineController>(mineTemplate, shooter, {0, 0, 0}, 90.0f);
  // 0.4 s at speed 15 covers up to 6 units, so the mine has reached tank a at x = 3 and filled its
  // list.
  Steps(20);
  ASSERT_EQ(mine->targets.size(), 3u);
  b->transform().SetPosition({100, 0, 100});
  c->transform().SetPosition({-100, 0, 100});
  Steps(120);  // 2.82 s after the throw
  EXPECT_EQ(a->health, 100);
  EXPECT_TRUE(mine->gameObject().activeSelf());
  // 20 + 120 + 15 steps make about 3.1 s, just past the three-second delay.
  Steps(15);
  for (PlayerBot* t : {a, b, c}) EXPECT_EQ(t->health, 95) << t->myName;
  EXPECT_EQ(shooter->health, 100);
  EXPECT_FALSE(mine->gameObject().activeSelf());
  EXPECT_EQ(SoundsOf(clip), 1);

  // The same pooled mine thrown where no tank is goes off alone and hurts nobody.
  auto* again = Fire<MineController>(mineTemplate, shooter, {0, 0, 0}, 270.0f);
  EXPECT_EQ(again, mine);
  // The pool hands back the same object, so the list of the first throw must be gone by now. Left
  // in place, it would take the three tanks from 95 to 90.
  EXPECT_TRUE(again->targets.empty());
  Steps(160);
  for (PlayerBot* t : {a, b, c}) EXPECT_EQ(t->health, 95) << t->myName;
  EXPECT_FALSE(again->gameObject().activeSelf());
  // Sounds add up over the whole test: one from the first throw and one from this one.
  EXPECT_EQ(SoundsOf(clip), 2);
  EXPECT_EQ(ActiveNamed(kBoomFx), 2);
}

// All three weapons are fired after the score has ended the match. The land mine stays where it
// is, the timed mine disappears without an explosion, and the bomb works as usual.
TEST_F(SpecialWeapons, WhileTheMatchIsOverMinesDoNothingButTheBombStillGoesOff) {
  // The score is a property of the room, so the rest of the test needs one to exist.
  ASSERT_NE(net::NetworkClient::Of(world).currentRoom(), nullptr);
  GameObject* landTemplate = WeaponTemplate<LandMineController>("LandMine");
  GameObject* timedTemplate = WeaponTemplate<MineController>("Grenade");
  GameObject* bombTemplate = WeaponTemplate<NeuclearController>("Nuclear");
  PlayerBot* shooter = Tank("shooter", {0, 0, -3}, 0, 2000);
  PlayerBot* enemy = Tank("enemy", {3, 0, 0}, 1, 2000);
  Steps(1);
  // 12 reaches the winning score, which is enough whatever the other team has.
  SetScore(12, 3);
  ASSERT_TRUE(manager->IsGameOver());

  auto* land = Fire<LandMineController>(landTemplate, shooter, {0, 0, 0}, 90.0f);
  auto* timed = Fire<MineController>(timedTemplate, shooter, {0, 0, 0}, 90.0f);
  // 3.2 s covers both the land mine's way to the enemy and the timed mine's three seconds.
  Steps(160);
  EXPECT_EQ(enemy->health, 2000);
  EXPECT_TRUE(land->gameObject().activeSelf());
  EXPECT_FALSE(timed->gameObject().activeSelf());
  EXPECT_EQ(ActiveNamed(kBoomFx), 0);

  // Laid under the shooter, so it gets its contact at once. The enemy is about 4.2 units away,
  // inside the bomb's reach.
  Fire<NeuclearController>(bombTemplate, shooter, {0, 0, -3});
  Steps(2);
  EXPECT_EQ(enemy->health, 1000);
}

// The tank's shot handlers hand the weapons out of the tank's own templates; each weapon then launches
// itself.
struct HandlerCase {
  // The handlers take the muzzle point as whole tenths of a unit for x and z, then the turret's
  // yaw in degrees. {20, 0} with 90 stands for x = 2, z = 0, facing +x.
  void (Player::*handler)(const std::vector<std::int16_t>&, std::int16_t);
  const char* weaponName;
  // Zero for the bomb, which is laid on the spot instead of thrown.
  float launchSpeed;
};

class ShotHandlers : public WeaponWorld, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(ShotHandlers, LaunchTheWeaponFromTheMuzzleAlongTheTurret) {
  const HandlerCase c = GetParam();
  // The handlers pick their template by position in this list: 1 for the land mine, 2 for the
  // timed mine, 6 for the bomb. The other places stay empty.
  std::vector<engine::Ref<GameObject>> bullets(7);
  bullets[1] = WeaponTemplate<LandMineController>("LandMine");
  bullets[2] = WeaponTemplate<MineController>("Grenade");
  bullets[6] = WeaponTemplate<NeuclearController>("NuclearBomb");
  PlayerBot* shooter = Tank("shooter", {0, 0, 0}, 0);
  {
    // The turret, the muzzle and the template list are all wired before the next step, so the
    // tank's first frame sees them complete.
    engine::World::CreationBatch batch(world);
    GameObject* turret = Make("Turret", {0, 1, 0}, &shooter->transform());
    // Two units ahead of the turret at the same height. When the turret turns to yaw 90, the
    // offset (0, 0, 2) becomes (2, 0, 0).
    GameObject* muzzle = Make("ShotPos", {0, 1, 2}, &turret->transform());
    shooter->turret = &turret->transform();
    shooter->shotPos = &muzzle->transform();
    shooter->bullets = bullets;
  }
  Steps(1);
  // Turret already at yaw 90: the muzzle, and the point sent, stand at (2, 1, 0).
  shooter->turret->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  (shooter->*c.handler)({20, 0}, 90);
  GameObject* copy = nullptr;
  // Returning false ends the walk, so the first active match is kept. Comparing only the start of
  // the name allows for a suffix on the copy.
  world.ForEachObject([&](GameObject& go) {
    if (go.name.starts_with(c.weaponName) && go.activeInHierarchy()) copy = &go;
    return copy == nullptr;
  });
  ASSERT_NE(copy, nullptr);
  // The three weapons are all found through their common base, so owner and team are read the same
  // way for each.
  auto* weapon = copy->GetComponent<Bullet>();
  EXPECT_EQ(weapon->owner.get(), &shooter->gameObject());
  EXPECT_EQ(weapon->team, 0);
  EXPECT_EQ(copy->GetComponent<engine::Rigidbody>()->velocity, Vector3(c.launchSpeed, 0, 0));
  EXPECT_EQ(copy->transform().position(), Vector3(2, 1, 0));
  EXPECT_TRUE(copy->transform().rotation() == engine::Quaternion::Euler(0, 90, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShotHandlers,
                         ::testing::Values(HandlerCase{&Player::CmdShootLandMine, "LandMine", 15.0f},
                                           HandlerCase{&Player::CmdShootGrenede, "Grenade", 15.0f},
                                           HandlerCase{&Player::CmdNuclearShoot, "NuclearBomb", 0.0f}));

// A shield lasts five contacts per item held: 3 items give 3 * 5 = 15, and with 0 items it does
// not break at all.
struct ShieldCase {
  int items;
  int breaksAt;  // 0: never within 20 contacts
};

class ShieldBubble : public WeaponWorld, public ::testing::WithParamInterface<ShieldCase> {};

// Contacts are handed straight to the trigger handler, so no physics timing is involved and the
// breaking contact can be counted exactly.
TEST_P(ShieldBubble, BreaksAtFiveContactsPerItemAndUsesOneItem) {
  const ShieldCase c = GetParam();
  profile->Item0(c.items);
  PlayerBot* tank = Tank("own", {0, 0, 0}, 0);
  GameObject* bubble = Make("ShieldPack", {}, &tank->transform());
  auto* shield = bubble->AddComponent<ShieldPack>();
  shield->player = &tank->gameObject();
  tank->shieldPack = bubble;
  GameObject* indicator = Make("ShieldButton");
  manager->itemIndicators[0] = indicator->AddComponent<engine::Button>();

  GameObject* projectile = Make("shell");
  auto* projectileCollider = projectile->AddComponent<engine::SphereCollider>();
  // The Bullet component is what sets this collider apart from the wall's, which has none.
  projectile->AddComponent<Bullet>();
  GameObject* wall = Make("wall");
  auto* wallCollider = wall->AddComponent<engine::BoxCollider>();
  Steps(1);

  int brokeAt = 0;
  // The loop ends at the first contact after which the bubble is inactive. If that never happens,
  // brokeAt stays 0, the value the table uses for "never".
  for (int hit = 1; hit <= 20 && brokeAt == 0; ++hit) {
    shield->OnTriggerEnter(*wallCollider);  // not a projectile: not counted
    shield->OnTriggerEnter(*projectileCollider);
    if (!bubble->activeSelf()) brokeAt = hit;
  }
  EXPECT_EQ(brokeAt, c.breaksAt);
  // One line is logged per counted contact. The wall calls add none, although the handler runs
  // twice in each round.
  EXPECT_EQ(world.log().Count("shield cnt:"), static_cast<std::size_t>(c.breaksAt == 0 ? 20 : c.breaksAt));
  if (c.breaksAt == 0) {
    EXPECT_EQ(profile->Item0(), c.items);
    EXPECT_TRUE(indicator->activeSelf());
    return;
  }
  EXPECT_EQ(profile->Item0(), c.items - 1);
  // The counter goes back to 0 on breaking, so the next shield gets its full number of contacts.
  EXPECT_EQ(shield->cnt, 0);
  EXPECT_FALSE(indicator->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShieldBubble,
                         ::testing::Values(ShieldCase{1, 5}, ShieldCase{3, 15}, ShieldCase{0, 0}));

// Follows one shell from launch through arming, impact and removal, and a second one that hits
// nothing.
TEST_F(SpecialWeapons, ACannonShellThatTouchesATankExplodesAndHurtsNobody) {
  PlayerBot* tank = Tank("tank", {0, 0, 0}, 1);
  world.templates().Add("CannonShell", [](engine::Transform* parent) {
    GameObject* go = GameObject::Create("CannonShell", parent);
    go->AddComponent<engine::Rigidbody>()->useGravity = false;
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.25f;
    // Both colliders start switched off, so finding them enabled later shows that the shell armed
    // itself.
    sphere->SetEnabled(false);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {0.4f, 0.4f, 0.4f};
    box->SetEnabled(false);
    go->AddComponent<engine::MeshRenderer>();
    auto* shell = go->AddComponent<Shell>();
    shell->m_ExplosionParticles = go->AddComponent<engine::ParticleSystem>();
    // Keeps the particles quiet at creation, so that a playCount of 1 can only come from the
    // explosion.
    shell->m_ExplosionParticles->main.playOnAwake = false;
    shell->m_ExplosionAudio = go->AddComponent<engine::AudioSource>();
    shell->m_ExplosionAudio->clip = engine::AudioClip::Make("shellBoom", 1.0f);
    return go;
  });
  Steps(1);
  // The Ref turns false once the shell is destroyed, which the test checks further down. A plain
  // pointer would be left dangling.
  engine::Ref<GameObject> shot =
      engine::Object::Instantiate("CannonShell", {0, 0, -4}, engine::Quaternion::identity());
  shot->GetComponent<engine::Rigidbody>()->velocity = {0, 0, 20};
  Steps(1);
  EXPECT_FALSE(shot->GetComponent<engine::SphereCollider>()->enabled());
  Steps(3);  // armed 0.05 s after its first frame
  EXPECT_TRUE(shot->GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_TRUE(shot->GetComponent<engine::BoxCollider>()->enabled());
  // At speed 20 the shell covers 0.4 units a step, so these steps take it well past the 4 units to
  // the tank.
  Steps(18);
  // Sphere and box are both armed, yet the contact is handled only once.
  EXPECT_EQ(world.log().Count("Damage0"), 1u);
  EXPECT_EQ(world.log().Count("Damage:tank"), 1u);
  EXPECT_EQ(tank->health, 100);
  EXPECT_EQ(shot->GetComponent<engine::Rigidbody>()->velocity, Vector3::zero());
  EXPECT_EQ(shot->GetComponent<engine::ParticleSystem>()->playCount(), 1);
  EXPECT_TRUE(shot->GetComponent<engine::AudioSource>()->isPlaying());
  EXPECT_FALSE(shot->GetComponent<engine::SphereCollider>()->enabled());
  EXPECT_FALSE(shot->GetComponent<engine::MeshRenderer>()->enabled());
  // The shell outlives its explosion, hidden and stopped, and is gone after another 2.2 s.
  Steps(110);
  EXPECT_FALSE(shot);

  // One that meets nothing goes 2.05 s after its first frame.
  engine::Ref<GameObject> stray =
      engine::Object::Instantiate("CannonShell", {50, 0, 0}, engine::Quaternion::identity());
  // 100 steps are 2.0 s and the 5 that follow make 2.1 s, so the two checks lie on either side of
  // the removal.
  Steps(100);
  ASSERT_TRUE(stray);
  Steps(5);
  EXPECT_FALSE(stray);
}

TEST_F(SpecialWeapons, BoomPlacesOneUnrotatedExplosionAtItsPoint) {
  GameObject* holder = Make("Boom");
  auto* boom = holder->AddComponent<Boom>();
  // The first call has neither field set and the second lacks boomDummy. Both must place nothing
  // and do no harm.
  boom->ShowBoom();
  boom->boomObject = world.templates().Prefab(kBoomFx);
  boom->ShowBoom();
  EXPECT_EQ(CountNamed(kBoomFx), 0);

  GameObject* dummy = Make("dummy", {1, 2, 3});
  // The point is turned by 45 degrees so that an explosion copying its rotation would be noticed;
  // only the position is taken over.
  dummy->transform().SetRotation(engine::Quaternion::Euler(0, 45, 0));
  boom->boomDummy = &dummy->transform();
  holder->SendMessage("ShowBoom");  // as an animation event would
  int placed = 0;
  world.ForEachObject([&](GameObject& go) {
    if (go.name == kBoomFx) {
      EXPECT_EQ(go.transform().position(), Vector3(1, 2, 3));
      EXPECT_EQ(go.transform().rotation(), engine::Quaternion::identity());
      ++placed;
    }
    return true;
  });
  EXPECT_EQ(placed, 1);
}

}  // namespace
}  // namespace brontel::testing
