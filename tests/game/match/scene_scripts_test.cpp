/*
 * Runs small scene components one at a time in a bare world and checks what they do to their
 * object. A test builds objects with Make, adds the component, sets its fields and lets Steps
 * advance frames of 0.02 s. Fields set after AddComponent but before the first step are generally
 * early enough; DestroySelf needs a creation batch because its delay must be in place when it
 * wakes. BillboardScale repeats one test over a table of cases, and Spawners adds templates and
 * containers of points for the components that fill a map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "support/extras_world.h"
#include "game/match/auto_rotate.h"
#include "game/match/building_spawner.h"
#include "game/match/component_spawner.h"
#include "game/match/destroy_self.h"
#include "game/match/floating_text.h"
#include "game/match/particle_color.h"
#include "game/match/point_anim.h"
#include "game/match/rain.h"
#include "game/match/ui_billboard.h"
#include "game/network/game_manager.h"
#include "game/profile/user_data.h"

namespace brontel::testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

using SceneScripts = ExtrasWorld;

TEST_F(SceneScripts, ParticleColorTakesTheColourAndKeepsEachAlpha) {
  GameObject* fx = Make("FXPlayerExplosion");
  auto* a = fx->AddComponent<engine::ParticleSystem>();
  auto* b = Make("sparks", {}, &fx->transform())->AddComponent<engine::ParticleSystem>();
  a->main.startColor = {1, 1, 1, 0.25f};
  b->main.startColor = {0, 0, 0, 0.8f};
  auto* tint = fx->AddComponent<ParticleColor>();
  tint->particles = {a, b};
  // The alpha of 1.0 passed in is dropped: a stays at 0.25 and b at 0.8, so faint systems of an
  // effect remain faint.
  tint->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
  EXPECT_EQ(a->main.startColor, engine::Color(0.1f, 0.2f, 0.3f, 0.25f));
  EXPECT_EQ(b->main.startColor, engine::Color(0.1f, 0.2f, 0.3f, 0.8f));
}

TEST_F(SceneScripts, FloatingTextRisesJittersFacesTheCameraAndGoesAfterThreeSeconds) {
  camera->transform().SetPositionAndRotation({0, 30, -20}, Quaternion::Euler(50, 0, 0));
  // The sideways offset differs from text to text, so one text could land within the limit by
  // luck; twenty make that unlikely.
  for (int i = 0; i < 20; ++i) {
    GameObject* text = Make("+10", {2, 0, 3});
    auto* floating = text->AddComponent<FloatingText>();
    Steps(1);
    const Vector3 p = text->transform().localPosition();
    // The text was made at y = 0, so the whole rise of 5 happens by the first step, while z stays
    // as it was.
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    EXPECT_LE(std::fabs(p.x - 2.0f), 0.5f);
    EXPECT_EQ(floating->camTrans.get(), &camera->transform());
    EXPECT_EQ(text->transform().rotation(), camera->transform().rotation());
    // The Ref turns false once its object is destroyed, which makes it fit to test after the text
    // has gone; a plain pointer would dangle.
    engine::Ref<GameObject> kept = text;
    Steps(140);  // 2.82 s in all
    ASSERT_TRUE(kept) << i;
    // Steps so far are 1 + 140 = 141 (2.82 s); ten more make 151, or 3.02 s, just past the three
    // seconds.
    Steps(10);
    EXPECT_FALSE(kept) << i;
  }
}

TEST_F(SceneScripts, LabelsFaceTheMatchControllersCameraOverTheMainCamera) {
  GameObject* matchCamera = Make("MatchCamera", {0, 40, 0});
  matchCamera->transform().SetRotation(Quaternion::Euler(90, 30, 0));
  matchCamera->AddComponent<engine::Camera>();
  // The fixture's own camera is still present, so the label has two to choose from. The match
  // camera's different rotation shows which one it took.
  Make("GameManager")->AddComponent<GameManager>()->mainCamera = matchCamera;
  GameObject* label = Make("name");
  label->AddComponent<UIBillboard>();
  Steps(2);
  EXPECT_EQ(label->GetComponent<UIBillboard>()->camTrans.get(), &matchCamera->transform());
  EXPECT_EQ(label->transform().rotation(), matchCamera->transform().rotation());
}

// With scaling on, the expected scale is distance * multiplier / 100, for instance 25 * 4 / 100 =
// 1. With it off the scale stays at 1, although 50 * 5 / 100 would give 2.5.
struct BillboardCase {
  bool scaleWithDistance;
  float multiplier;
  float distance;
  float expectedScale;
};

class BillboardScale : public ExtrasWorld, public ::testing::WithParamInterface<BillboardCase> {};

TEST_P(BillboardScale, FacesTheCameraAndScalesPerHundredUnits) {
  const BillboardCase c = GetParam();
  camera->transform().SetPositionAndRotation({0, 0, -c.distance}, Quaternion::identity());
  GameObject* label = Make("label");
  // The label starts turned away, so the rotation check below can pass only if the component
  // turned it.
  label->transform().SetRotation(Quaternion::Euler(0, 120, 0));
  auto* board = label->AddComponent<UIBillboard>();
  board->scaleWithDistance = c.scaleWithDistance;
  board->scaleMultiplier = c.multiplier;
  Steps(2);
  // Facing the camera means taking over its rotation, not turning toward its position.
  EXPECT_EQ(label->transform().rotation(), Quaternion::identity());
  EXPECT_NEAR(label->transform().localScale().x, c.expectedScale, 1e-4f);
  EXPECT_NEAR(label->transform().localScale().z, c.expectedScale, 1e-4f);
  if (c.scaleWithDistance) {
    // The size field holds the plain distance, before the multiplier and the division by 100.
    EXPECT_NEAR(board->size, c.distance, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BillboardScale,
                         ::testing::Values(BillboardCase{false, 5.0f, 50.0f, 1.0f},
                                           BillboardCase{true, 1.0f, 50.0f, 0.5f},
                                           BillboardCase{true, 2.0f, 50.0f, 1.0f},
                                           BillboardCase{true, 4.0f, 25.0f, 1.0f}));

TEST_F(SceneScripts, PointAnimCyclesItsFramesAndAnEmptyListShowsNothing) {
  std::vector<engine::Sprite*> frames;
  for (const char* n : {"point/0", "point/1", "point/2"}) frames.push_back(world.resources().AddSprite(n));
  GameObject* ui = Make("points");
  auto* image = ui->AddComponent<engine::Image>();
  auto* anim = ui->AddComponent<PointAnim>();
  anim->sprites = frames;
  anim->pointImg = image;
  anim->animationSpeed = 0.2f;

  // One frame per 0.2 s: 10 steps of 0.02 s each.
  std::vector<engine::Sprite*> shown;
  for (int i = 0; i < 5; ++i) {
    // The first round takes a single step, enough to show frame 0. Each later round lasts one
    // period, so after frame 2 the list wraps to frame 0.
    Steps(i == 0 ? 1 : 10);
    shown.push_back(image->sprite);
  }
  EXPECT_EQ(shown, (std::vector<engine::Sprite*>{frames[0], frames[1], frames[2], frames[0], frames[1]}));
  EXPECT_TRUE(image->preserveAspect);

  GameObject* empty = Make("empty");
  auto* blank = empty->AddComponent<engine::Image>();
  empty->AddComponent<PointAnim>()->pointImg = blank;
  Steps(30);
  EXPECT_EQ(blank->sprite, nullptr);
}

TEST_F(SceneScripts, DestroySelfGoesAfterItsDelay) {
  // Declared outside the block so that it outlives the batch. The object wakes when the batch
  // closes, by which time its delay is 1 s.
  engine::Ref<GameObject> smoke;
  {
    engine::World::CreationBatch batch(world);  // fields set before it wakes, as a scene does
    smoke = Make("smoke");
    smoke->AddComponent<DestroySelf>()->destroyTime = 1.0f;
  }
  // Forty-five steps are 0.9 s, before the delay ends; ten more reach 1.1 s.
  Steps(45);
  ASSERT_TRUE(smoke);
  Steps(10);
  EXPECT_FALSE(smoke);
}

TEST_F(SceneScripts, AutoRotateTurnsAtItsRateAboutItsOwnAxes) {
  GameObject* coin = Make("coin");
  // The tilt makes the coin's own z axis differ from the world's, so a turn about the wrong one
  // would show.
  coin->transform().SetRotation(Quaternion::Euler(90, 0, 0));
  coin->AddComponent<AutoRotate>()->speed = {0, 0, 90};
  Steps(1);
  const Quaternion start = coin->transform().rotation();
  Steps(50);
  // Fifty steps are one second, hence 90 degrees. Multiplying on the right applies the turn in the
  // coin's own frame; on the left it would be about the world axes.
  EXPECT_EQ(coin->transform().rotation(), start * Quaternion::Euler(0, 0, 90));
}

TEST_F(SceneScripts, RainIsSetOnceHoweverManyPass) {
  GameObject* zone = Make("Rain");
  auto* box = zone->AddComponent<engine::BoxCollider>();
  box->size = {10, 4, 10};
  box->isTrigger = true;
  auto* rain = zone->AddComponent<Rain>();
  Make("UserData")->AddComponent<UserData>()->SFX(1);
  GameObject* match = Make("GameManager");
  auto* sound = match->AddComponent<engine::AudioSource>();
  match->AddComponent<GameManager>()->rainSfx = engine::AudioClip::Make("rain", 10.0f);
  Steps(1);
  EXPECT_FALSE(rain->flag);
  for (float x : {0.0f, 1.0f}) {
    // The tank starts at z = 30, outside a zone that reaches from -5 to 5, because the trigger
    // reacts to something entering. It is then moved inside.
    GameObject* tank = Make("tank", {x, 0, 30});
    tank->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    // Without gravity the tank stays at the zone's height between steps instead of falling.
    tank->AddComponent<engine::Rigidbody>()->useGravity = false;
    Steps(1);
    tank->transform().SetPosition({x, 0, 0});
    Steps(2);
  }
  EXPECT_TRUE(rain->flag);
  // The second tank enters as well, yet the sound has been started only once; the flag marks that
  // the rain is already set.
  EXPECT_EQ(sound->playCount(), 1);
  EXPECT_TRUE(sound->loop);
  EXPECT_EQ(sound->clip->name, "rain");
}

class Spawners : public ExtrasWorld {
 protected:
  Spawners() {
    for (const char* n : {"house", "tower", "pine"}) {
      // The lambda copies the pointer n, which is fine after the loop because it points to a
      // string literal.
      world.templates().Add(n, [n](engine::Transform* parent) { return GameObject::Create(n, parent); });
    }
  }
  engine::Ref<GameObject> Template(const char* name) { return world.templates().Prefab(name); }
  // A container at `at` with `children` points below it.
  engine::Transform* Container(const char* name, const Vector3& at, int children) {
    GameObject* root = Make(name, at);
    // Points lie 1, 2 and so on along x from the container, so no two positions coincide and a
    // spawned object can be matched to one point.
    for (int i = 0; i < children; ++i)
      Make("point", at + Vector3(static_cast<float>(i + 1), 0, 0), &root->transform());
    return &root->transform();
  }
};

TEST_F(Spawners, BuildingSpawnerFillsEveryPointTheContainerIncluded) {
  GameObject* map = Make("Spawner");
  auto* spawner = map->AddComponent<BuildingSpawner>();
  spawner->buildings = {Template("house"), Template("tower")};
  spawner->trees = {Template("pine")};
  spawner->spawns = Container("Buildings", {10, 0, 0}, 2);
  spawner->spawns_tree = Container("Trees", {-10, 0, 0}, 4);
  Steps(1);
  // The container counts as a point too: 2 children give 3 points, and 4 give 5.
  EXPECT_EQ(spawner->points.size(), 3u);
  EXPECT_EQ(spawner->points_tree.size(), 5u);
  EXPECT_EQ(spawner->points.front().get(), spawner->spawns.get());
  // Which of the two buildings stands on a point is left open, so only their sum is checked.
  EXPECT_EQ(CountNamed("house") + CountNamed("tower"), 3);
  EXPECT_EQ(CountNamed("pine"), 5);
  int atPoints = 0;
  world.ForEachObject([&](GameObject& go) {
    if (go.name != "pine") return true;
    // Positions are distinct, so a pine can add at most 1. A total of 5 from five pines means that
    // each stands on a point.
    for (const auto& p : spawner->points_tree) atPoints += go.transform().position() == p->position() ? 1 : 0;
    return true;
  });
  EXPECT_EQ(atPoints, 5);
}

TEST_F(Spawners, ComponentSpawnerCopiesPartsOneOnAndNeverPartZero) {
  std::vector<engine::Ref<GameObject>> parts;
  for (int i = 0; i < 4; ++i) {
    parts.emplace_back(Make("part" + std::to_string(i), {static_cast<float>(i), 0, 100}));
  }
  GameObject* dresser = Make("Dresser");
  auto* spawner = dresser->AddComponent<ComponentSpawner>();
  spawner->spawns = &Container("Parts", {}, 2)->gameObject();
  spawner->parts = parts;
  Steps(1);
  EXPECT_EQ(CountNamed("part0"), 1);
  // The counts include the originals, so 2 means one copy. Two points copy part1 and part2,
  // skipping part0, and part3 is left over.
  EXPECT_EQ(CountNamed("part1"), 2);
  EXPECT_EQ(CountNamed("part2"), 2);
  EXPECT_EQ(CountNamed("part3"), 1);
  int placed = 0;
  world.ForEachObject([&](GameObject& go) {
    if (go.name == "part2" && &go != parts[2].get()) {
      // A copy is placed relative to the part it was copied from, here (2, 0, 100), and not at a
      // point of the container.
      EXPECT_EQ(go.transform().position(), Vector3(2, 0, 100) + ComponentSpawner::kPartOffset);
      ++placed;
    }
    return true;
  });
  // Without this count the position check could be skipped unnoticed if no copy of part2 existed.
  EXPECT_EQ(placed, 1);
}

TEST_F(Spawners, SpawnersWithoutChoicesOrContainersMakeNothing) {
  const std::size_t before = world.objectCount();
  GameObject* map = Make("Spawner");
  auto* buildings = map->AddComponent<BuildingSpawner>();
  // This spawner has points but no buildings to choose from, while the one below has parts but no
  // container. Each missing half alone must be enough to make nothing.
  buildings->spawns = Container("Buildings", {}, 2);
  auto* parts = map->AddComponent<ComponentSpawner>();
  parts->parts = {Template("house"), Template("tower")};
  Steps(2);
  EXPECT_EQ(world.objectCount(), before + 4);  // the spawner and the three points
}

}  // namespace
}  // namespace brontel::testing
