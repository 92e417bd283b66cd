/*
 * Checks what a tank shows for its player's data: crown and grade icon by level, machine model by
 * weapon, country flags and health bars, as well as its list of enemies in range. The first test
 * runs offline, fills the tank's display slots by hand and calls MakeCostume itself. The others
 * run two devices, change a value on one and read the result after some frames. Own is a device's
 * own tank and Other is its copy of the opponent's.
 */
#include <gtest/gtest.h>

#include "engine/platform/resources.h"
#include "engine/render/sprite_renderer.h"
#include "support/player_world.h"

namespace brontel::testing {
namespace {

class PlayerCostume : public PlayerWorlds {};

TEST_F(PlayerCostume, LevelPicksTheCrownAndTheGradeIcon) {
  engine::World& w = AddDevice("solo");
  JoinOffline(w);
  LoadArena(w);
  ASSERT_TRUE(s.StepUntil([&] { return Own(w) != nullptr; }));
  s.Step(2);
  Player* tank = Own(w);
  s.In(w, [&] {
    // Bare objects are enough for these slots, since the test looks at their active state alone.
    for (auto* crown :
         {&tank->smallSilverCrown, &tank->smallGoldCrown, &tank->bigSilverCrown, &tank->bigGoldCrown}) {
      *crown = engine::GameObject::Create("Crown", &tank->transform());
    }
    for (int i = 0; i < 5; ++i)
      tank->machines.emplace_back(engine::GameObject::Create("Machine", &tank->transform()));
    for (int i = 0; i < 4; ++i)
      tank->gradeSmallIcons.push_back(engine::Texture::Make("grade" + std::to_string(i)));
    tank->smallGradeRenderer =
        engine::GameObject::Create("Grade", &tank->transform())
            ->AddComponent<engine::MeshRenderer>(std::make_shared<engine::Material>("g"));
  });
  struct Row {
    int level;
    int crown;  // -1 none, else 0 small silver, 1 small gold, 2 big silver, 3 big gold
    const char* icon;
  };
  // Levels 4 and 5 lie on either side of the first crown, where the icon starts again from grade3
  // to grade0. Levels 10, 15 and 20 each bring the next crown, and 21 keeps what 20 shows.
  const Row rows[] = {{4, -1, "grade3"}, {5, 0, "grade0"},  {7, 0, "grade2"}, {10, 1, "grade1"},
                      {15, 2, "grade2"}, {20, 3, "grade3"}, {21, 3, "grade3"}};
  for (const Row& r : rows) {
    s.In(w, [&] {
      net::RoomPlayer local = C(w).localPlayer();
      PlayerExtensions::SetLevel(local, r.level);
      PlayerExtensions::SetWeapon4(local, 1);  // the triple guided shell shows the guided model
      // Called after both writes, so it works from the new values. The tank is shared by the rows,
      // so it must also switch off the crown of the row before.
      tank->MakeCostume();
      const engine::GameObject* crowns[] = {tank->smallSilverCrown.get(), tank->smallGoldCrown.get(),
                                            tank->bigSilverCrown.get(), tank->bigGoldCrown.get()};
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(crowns[c]->activeSelf(), c == r.crown) << r.level << " crown " << c;
      EXPECT_EQ(tank->smallGradeRenderer->material()->mainTexture->name, r.icon) << r.level;
      for (int m = 0; m < 5; ++m) EXPECT_EQ(tank->machines[m]->activeSelf(), m == 3) << m;
    });
  }
}

TEST_F(PlayerCostume, OnlineFlagsShowTheLowerCaseCountrySpriteOnTheirSides) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  for (engine::World* w : {&a, &b}) {
    // Sprites are registered under lower-case names while the players carry KR and US, so a lookup
    // with the unchanged code would find nothing.
    s.In(*w, [&] {
      engine::Resources::RegisterSprite("country/kr");
      engine::Resources::RegisterSprite("country/us");
    });
  }
  JoinOnline(a, b);
  s.In(a, [&] { PlayerExtensions::SetTeamCountry(C(a).localPlayer(), "KR"); });
  s.In(b, [&] { PlayerExtensions::SetTeamCountry(C(b).localPlayer(), "US"); });
  // Lets the countries reach the other device before the arena loads and the tanks start.
  s.Step(5);
  for (engine::World* w : {&a, &b}) LoadArena(*w);
  // The HUD flags come with the scene: add them before the tanks start.
  s.Step(1);
  for (engine::World* w : {&a, &b}) {
    s.In(*w, [&] {
      GameManager* gm = GameManager::instance.get().get();
      gm->leftFlagSprite = engine::GameObject::Create("Left")->AddComponent<engine::Image>();
      gm->rightFlagSprite = engine::GameObject::Create("Right")->AddComponent<engine::Image>();
    });
  }
  ASSERT_TRUE(s.StepUntil([&] { return Tanks(a).size() == 2 && Tanks(b).size() == 2; }));
  s.Step(3);
  s.In(a, [&] {
    GameManager* gm = GameManager::instance.get().get();
    ASSERT_NE(gm->leftFlagSprite->sprite, nullptr);
    EXPECT_EQ(gm->leftFlagSprite->sprite->name, "kr");
    ASSERT_NE(gm->rightFlagSprite->sprite, nullptr);
    EXPECT_EQ(gm->rightFlagSprite->sprite->name, "us");
  });
}

TEST_F(PlayerCostume, PropertyChangeMovesOnlyTheOwnersBars) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  s.In(b, [&] { PlayerExtensions::SetHealth(Own(b)->GetView(), 50); });
  s.Step(5);
  // 50 of 100 on a's copy of b's tank; a's own bar stays full although the change was reported to
  // a as well.
  EXPECT_FLOAT_EQ(Other(a)->healthSlider->value(), 0.5f);
  EXPECT_FLOAT_EQ(Own(a)->healthSlider->value(), 1.0f);
}

TEST_F(PlayerCostume, EnemyScanListsTheOpponentOnceAndStopsAtTheMatchEnd) {
  engine::World& a = AddDevice("a");
  engine::World& b = AddDevice("b");
  StartOnline(a, b);
  s.Step(55);
  Player* tank = Own(a);
  ASSERT_EQ(tank->inRange0.size(), 1u);
  EXPECT_EQ(tank->inRange0[0].get(), &Other(a)->gameObject());
  Gm(a)->gameOver = true;
  s.Step(55);
  // Moves the opponent away after the match end. A pass that still ran would drop it from the
  // list, so an unchanged size shows that scanning has stopped.
  s.In(b, [&] { Own(b)->transform().SetPosition({40.0f, 0.0f, 40.0f}); });
  s.Step(55);
  EXPECT_EQ(tank->inRange0.size(), 1u);  // no further pass clears or refills the list
}

}  // namespace
}  // namespace brontel::testing
