/*
 * Tests a gun turret that picks a target by tag, turns towards it and fires shells on a timer, or
 * fires on a button when its AI is off. The fixture assembles the turret from plain objects, and
 * shots are observed by counting shell objects in the world after each frame. Targets are set up
 * through tags, names and positions, so a test decides whether the turret has something to shoot
 * at before or after building it.
 */
#include "game/match/cannon_turret.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input_state.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "support/extras_world.h"

namespace brontel::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

class CannonTurretTest : public ExtrasWorld {
 protected:
  CannonTurretTest() {
    world.templates().Add("CannonShell", [](engine::Transform* parent) {
      GameObject* go = GameObject::Create("CannonShell", parent);
      // Without gravity a shell keeps the velocity it was fired with, so the tests can read the
      // muzzle direction a few frames later.
      go->AddComponent<engine::Rigidbody>()->useGravity = false;
      return go;
    });
  }

  // A turret base at the origin with its turning part, barrel and muzzle, built as a scene would.
  CannonTurret* Build(bool ai, const char* tag) {
    // The batch lasts until Build returns and so spans the making of the parts as well as the
    // assignment of the cannon's fields.
    engine::World::CreationBatch batch(world);
    GameObject* base = Make("Cannon");
    // The turret's own tag decides which tag it treats as hostile.
    base->SetTag(tag);
    base->AddComponent<engine::BoxCollider>()->isTrigger = true;
    GameObject* turret = Make("Turret", {0, 1, 0}, &base->transform());
    GameObject* barrel = Make("Barrel", {0, 1, 0}, &turret->transform());
    // Replaces the position given on creation: the barrel's rest height is 0.3 above the turret
    // part, and recoil is measured from there.
    barrel->transform().SetLocalPosition({0, 0.3f, 0});
    GameObject* gunEnd = Make("GunEnd", {0, 1, 0}, &barrel->transform());
    auto* cannon = base->AddComponent<CannonTurret>();
    cannon->AI = ai;
    cannon->Turret = &turret->transform();
    cannon->Barrel = &barrel->transform();
    cannon->GunEnd = &gunEnd->transform();
    cannon->shell = world.templates().Prefab("CannonShell")->GetComponent<engine::Rigidbody>();
    cannon->m_smokeBarrel = Make("smoke", {}, &gunEnd->transform())->AddComponent<engine::ParticleSystem>();
    // Keeps the smoke from playing by itself, so that its play count equals the number of shots.
    cannon->m_smokeBarrel->main.playOnAwake = false;
    return cannon;
  }

  // Frames (counted from 1) in which a new shell appeared.
  std::vector<int> ShotFrames(int frames) {
    std::vector<int> out;
    int before = CountNamed("CannonShell");
    for (int f = 1; f <= frames; ++f) {
      Steps(1);
      const int now = CountNamed("CannonShell");
      // Looks for a rise in the number of shells. Two shells in one frame give one entry, and a
      // frame in which one appears while another vanishes gives none.
      if (now > before) out.push_back(f);
      before = now;
    }
    return out;
  }
};

// One row of the range table: the turret's tag, the target's tag, their distance along x, and
// whether shots are expected.
struct RangeCase {
  const char* ownTag;
  const char* targetTag;
  float distance;
  bool fires;
};

class TurretRange : public CannonTurretTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(TurretRange, AnAiTurretFiresAtTheOpposingTagWithinAboutSevenUnits) {
  const RangeCase c = GetParam();
  // Placed at height 1 like the turret part, so the distance in the table is the true distance
  // between them.
  Make("tank", {c.distance, 1, 0})->SetTag(c.targetTag);
  Build(true, c.ownTag);
  const std::vector<int> shots = ShotFrames(200);
  if (!c.fires) {
    EXPECT_TRUE(shots.empty());
    return;
  }
  ASSERT_GE(shots.size(), 3u);
  // The first shot comes almost at once, as the target is there before the turret; after that the
  // reload time sets gaps of 50 to 52 frames.
  EXPECT_LE(shots.front(), 3);
  for (std::size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GE(shots[i] - shots[i - 1], 50);
    EXPECT_LE(shots[i] - shots[i - 1], 52);
  }
}

// An Enemy turret shoots at Player and an Untagged one at Enemy. The pair 7.0 and 7.1 brackets the
// range, and the rows at distance 3 show that a wrong tag is ignored even close by.
INSTANTIATE_TEST_SUITE_P(Cases, TurretRange,
                         ::testing::Values(RangeCase{"Enemy", "Player", 7.0f, true},
                                           RangeCase{"Enemy", "Player", 7.1f, false},
                                           RangeCase{"Enemy", "Enemy", 3.0f, false},
                                           RangeCase{"Untagged", "Enemy", 3.0f, true},
                                           RangeCase{"Untagged", "Player", 3.0f, false}));

TEST_F(CannonTurretTest, ShellsLeaveTheMuzzleHorizontallyTowardsTheTargetAndTheBarrelRecoils) {
  Make("tank", {0, 1, 5})->SetTag("Player");
  CannonTurret* cannon = Build(true, "Enemy");
  Steps(3);
  GameObject* shell = nullptr;
  world.ForEachObject([&](GameObject& go) {
    if (go.name == "CannonShell") shell = &go;
    // Returning false ends the walk at the first shell found.
    return shell == nullptr;
  });
  ASSERT_NE(shell, nullptr);
  const Vector3 v = shell->GetComponent<engine::Rigidbody>()->velocity;
  EXPECT_NEAR(v.x, 0.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
  // The target lies straight along z, so the whole muzzle speed of 80 appears in that component
  // and the other two must vanish.
  EXPECT_NEAR(v.z, 80.0f, 1e-3f);
  // Recoil shifts the barrel along its local y axis, away from the rest position stored in
  // pos_barrel.
  EXPECT_GT(cannon->Barrel->localPosition().y, cannon->pos_barrel.y);
  EXPECT_EQ(cannon->m_smokeBarrel->playCount(), 1);
  EXPECT_NEAR(cannon->Turret->eulerAngles().y, 0.0f, 0.5f);
}

TEST_F(CannonTurretTest, TheTurretTurnsToItsTargetWithinItsConstraint) {
  GameObject* tank = Make("tank", {5, 1, 0});
  tank->SetTag("Player");
  CannonTurret* cannon = Build(true, "Enemy");
  Steps(2);
  // A yaw of 0 looks along +z, so a target on the +x side needs 90 degrees.
  EXPECT_NEAR(cannon->Turret->eulerAngles().y, 90.0f, 0.5f);
  EXPECT_NEAR(cannon->lastY, 90.0f, 0.5f);

  cannon->ConstraintAngle = 45.0f;  // beyond it the turret holds its last yaw
  // Now on the opposite side, at a yaw of -90, which is outside the 45 degrees allowed; the turret
  // must neither follow nor swing back to the middle.
  tank->transform().SetPosition({-5, 1, 0});
  Steps(2);
  EXPECT_NEAR(cannon->Turret->eulerAngles().y, 90.0f, 0.5f);
}

TEST_F(CannonTurretTest, AnAiTurretWaitsForAnOpponentThatArrivesLater) {
  CannonTurret* cannon = Build(true, "Enemy");
  EXPECT_TRUE(ShotFrames(30).empty());
  // With no opponent around, the turret's own transform stands in as target, so the field is not
  // null while it waits.
  EXPECT_EQ(cannon->TargetForTurn.get(), &cannon->transform());
  GameObject* tank = Make("tank", {0, 1, 4});
  tank->SetTag("Player");
  EXPECT_FALSE(ShotFrames(30).empty());
  EXPECT_EQ(cannon->TargetForTurn.get(), &tank->transform());
}

TEST_F(CannonTurretTest, WithoutAiItFiresOnlyOnTheFireButton) {
  // Without AI the target is the object with this name and not one chosen by tag, so it has to
  // exist before the turret runs.
  Make("TargetMouse", {0, 1, 4});
  CannonTurret* cannon = Build(false, "Untagged");
  EXPECT_TRUE(ShotFrames(60).empty());
  engine::InputState::Of(world).TapButton("Fire1");
  // One tap gives exactly one shot, although 60 frames would be time enough for a second.
  EXPECT_EQ(ShotFrames(60).size(), 1u);
  EXPECT_EQ(cannon->TargetForTurn.get(), &GameObject::Find("TargetMouse")->transform());
}

TEST_F(CannonTurretTest, DamageKillsAtZeroAndADeadTurretIsSilent) {
  Make("tank", {0, 1, 3})->SetTag("Player");
  CannonTurret* cannon = Build(true, "Enemy");
  cannon->m_smokeDead = Make("deadSmoke")->AddComponent<engine::ParticleSystem>();
  // As with the barrel smoke, playing on its own would spoil the count.
  cannon->m_smokeDead->main.playOnAwake = false;
  Steps(1);
  // Health starts at 50: the first hit leaves 20, the second brings it to exactly 0, which already
  // counts as dead.
  cannon->Damage(30);
  EXPECT_FALSE(cannon->m_dead);
  cannon->Damage(20);
  EXPECT_TRUE(cannon->m_dead);
  EXPECT_TRUE(cannon->CompareTag("destroyed"));
  EXPECT_FALSE(cannon->GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(cannon->m_smokeDead->playCount(), 1);
  // A hit on a dead turret must not run the death sequence again, which a second play of the smoke
  // would reveal.
  cannon->Damage(10);
  EXPECT_EQ(cannon->m_smokeDead->playCount(), 1);
  const int shells = CountNamed("CannonShell");
  // More than two reload times with a target in range, so a turret still working would have added
  // shells.
  Steps(120);
  EXPECT_EQ(CountNamed("CannonShell"), shells);
}

TEST_F(CannonTurretTest, ATankEnteringItsTriggerIsOnlyLogged) {
  CannonTurret* cannon = Build(true, "Enemy");
  cannon->GetComponent<engine::BoxCollider>()->size = {2, 2, 2};
  // Starts 20 units off, outside the 2-unit trigger box, so that moving it to the origin is a real
  // entry and not an overlap from the beginning.
  GameObject* tank = Make("tank", {0, 0, 20});
  tank->layer = engine::LayerMask::kPlayer;
  tank->AddComponent<engine::SphereCollider>();
  tank->AddComponent<engine::Rigidbody>()->useGravity = false;
  Steps(1);
  tank->transform().SetPosition({0, 0, 0});
  Steps(2);
  // Two frames inside the trigger give one log line, because it is the entry that is logged;
  // health stays at its full 50.
  EXPECT_EQ(world.log().Count("Damage"), 1u);
  EXPECT_EQ(cannon->currentHealth, 50);
}

}  // namespace
}  // namespace brontel::testing
