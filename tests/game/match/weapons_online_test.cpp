/*
 * Fires one land mine between two networked devices and checks that both simulate it while the
 * damage and the ammunition are counted once. Each device holds its own copy of both tanks, so the
 * land-mine template has to be registered and handed to the tanks on both before the shot.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/templates.h"
#include "game/match/land_mine_controller.h"
#include "support/player_world.h"

namespace brontel::testing {
namespace {

constexpr const char* kLandMine = "LandMine";

class WeaponsOnline : public PlayerWorlds {
 protected:
  // Every device gets the land-mine template and arms every tank copy with it.
  void ArmLandMines(engine::World& w) {
    // Runs the block with w as the current world, which the object search inside relies on.
    s.In(w, [&] {
      if (!w.templates().Has(kLandMine)) {
        w.templates().Add(kLandMine, [](engine::Transform* parent) {
          auto* go = engine::GameObject::Create(kLandMine, parent);
          go->AddComponent<engine::Rigidbody>()->useGravity = false;
          auto* col = go->AddComponent<engine::SphereCollider>();
          col->radius = 0.25f;
          col->isTrigger = true;
          go->AddComponent<LandMineController>();
          return go;
        });
      }
      // The true includes inactive tanks, so a tank that is switched off at this moment is armed
      // as well.
      for (Player* tank : engine::Object::FindObjectsOfType<Player>(true)) {
        tank->bullets.resize(7);
        tank->bullets[1] = w.templates().Prefab(kLandMine);
      }
    });
  }
  // Searches without that flag, so a mine that has been switched off no longer counts.
  int ActiveMines(engine::World& w) {
    int n = 0;
    s.In(w, [&] {
      for (auto* mine : engine::Object::FindObjectsOfType<LandMineController>()) n += mine != nullptr ? 1 : 0;
    });
    return n;
  }
};

TEST_F(WeaponsOnline, ALandMineSlidesOnEveryDeviceAndHitsTheTargetOnce) {
  engine::World& a = AddDevice("a", [](UserData& p) { p.Weapon0(3); });
  engine::World& b = AddDevice("b", [](UserData& p) { p.Weapon0(3); });
  StartOnline(a, b);
  ArmLandMines(a);
  ArmLandMines(b);
  Player* shooter = Own(a);
  Player* targetOnB = Own(b);
  Player* targetOnA = Other(a);
  ASSERT_EQ(Health(b, targetOnB), Health(a, targetOnA));
  const int before = Health(b, targetOnB);

  s.In(a, [&] {
    // Clears the reload wait so that the shot goes out at once.
    shooter->nextFire = 0.0f;
    shooter->turretRotation = 90;
    shooter->shootLandMine({0.0f, 0.0f}, 0);
  });
  ASSERT_TRUE(s.StepUntil([&] { return ActiveMines(a) == 1 && ActiveMines(b) == 1; }, 20));
  // The health is read on the device that owns the target; a land mine takes 3.
  ASSERT_TRUE(s.StepUntil([&] { return Health(b, targetOnB) == before - 3; }, 100));
  // Leaves time for a second report of the same hit to arrive, which would show as a loss of 6.
  s.Step(20);
  EXPECT_EQ(Health(b, targetOnB), before - 3);  // each device's copy touched it; the hit counts once
  EXPECT_EQ(Health(a, targetOnA), before - 3);
  EXPECT_EQ(ActiveMines(a), 0);
  EXPECT_EQ(ActiveMines(b), 0);
  // Only the shooter pays for the shot: 3 - 1 = 2 on its device, while the other profile stays at
  // 3.
  EXPECT_EQ(Profile(a)->Weapon0(), 2);
  EXPECT_EQ(Profile(b)->Weapon0(), 3);
}

}  // namespace
}  // namespace brontel::testing
