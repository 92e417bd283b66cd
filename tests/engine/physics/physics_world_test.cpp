#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

// Writes every trigger report its object gets as "self+other" or "self-other".
class TriggerRecorder : public ComponentOf<TriggerRecorder> {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(gameObject().name + "+" + other.gameObject().name);
  }
  void OnTriggerExit(Collider& other) override {
    log->push_back(gameObject().name + "-" + other.gameObject().name);
  }
};

// Drives its body forward through MovePosition every fixed step, as a tank does.
class Driver : public ComponentOf<Driver> {
 public:
  Vector3 step;
  void OnPhysicsStep() override {
    Rigidbody* rb = GetComponent<Rigidbody>();
    rb->MovePosition(rb->position() + step);
  }
};

class PhysicsWorldTest : public testing::Test {
 protected:
  GameObject* Make(const std::string& name, const Vector3& position) {
    GameObject* go = world.CreateGameObject(name);
    go->transform().SetPosition(position);
    return go;
  }
  // A 20 x 20 floor whose top is at height 0.
  GameObject* Floor() {
    GameObject* go = Make("floor", {0, -0.5f, 0});
    go->AddComponent<BoxCollider>()->size = {20, 1, 20};
    return go;
  }
  GameObject* Ball(const std::string& name, const Vector3& position, bool body, float radius = 0.5f) {
    GameObject* go = Make(name, position);
    go->AddComponent<SphereCollider>()->radius = radius;
    if (body) go->AddComponent<Rigidbody>();
    return go;
  }
  TriggerRecorder* Record(GameObject* go) {
    auto* r = go->AddComponent<TriggerRecorder>();
    r->log = &log;
    return r;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }

  World world;
  World::Scope scope{world};
  std::vector<std::string> log;
};

// A collider's world shape is kept between queries; every change of its placement, its ancestors' or its
// settings is seen at the next one.
TEST_F(PhysicsWorldTest, TheWorldShapeFollowsEveryChangeOfPlacementAndSettings) {
  GameObject* grand = GameObject::Create("grand");
  GameObject* parent = GameObject::Create("parent", &grand->transform());
  GameObject* other = GameObject::Create("other");
  GameObject* child = GameObject::Create("child", &parent->transform());
  auto* box = child->AddComponent<BoxCollider>();
  auto* sphere = child->AddComponent<SphereCollider>();
  struct Case {
    const char* change;
    std::function<void()> apply;
    Vector3 center;
    float half;  // the box's half edge
  };
  const Case cases[] = {
      {"as made", [] {}, {0, 0, 0}, 0.5f},
      {"the grandparent moved", [&] { grand->transform().SetPosition({1, 0, 0}); }, {1, 0, 0}, 0.5f},
      {"the parent scaled", [&] { parent->transform().SetLocalScale({2, 2, 2}); }, {1, 0, 0}, 1.0f},
      {"the object moved locally", [&] { child->transform().SetLocalPosition({1, 0, 0}); }, {3, 0, 0}, 1.0f},
      {"the centre moved", [&] { box->center = {0, 1, 0}; sphere->center = {0, 1, 0}; }, {3, 2, 0}, 1.0f},
      {"the box resized", [&] { box->size = {2, 2, 2}; }, {3, 2, 0}, 2.0f},
      {"the parent turned", [&] { parent->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); },
       {-1, 2, 0}, 2.0f},
      {"the object moved to another parent",
       [&] {
         other->transform().SetPosition({10, 0, 0});
         child->transform().SetParent(&other->transform(), false);
       },
       {11, 1, 0}, 1.0f},
      {"the new parent moved", [&] { other->transform().SetPosition({20, 0, 0}); }, {21, 1, 0}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.apply();
    const Shape shape = box->WorldShape();
    EXPECT_LT(Vector3::Distance(shape.center, c.center), 1e-4f);
    EXPECT_NEAR(shape.halfExtents.x, c.half, 1e-4f);
    EXPECT_LT(Vector3::Distance(sphere->WorldShape().center, c.center), 1e-4f);
  }
  sphere->radius = 2.0f;
  EXPECT_NEAR(sphere->WorldShape().radius, 2.0f, 1e-6f);
}

TEST_F(PhysicsWorldTest, TriggerEnterAndExitOncePerPairOnBothSides) {
  GameObject* zone = Make("zone", {0, 0, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  Record(zone);
  // Two static colliders never report to each other, trigger or not.
  Record(Ball("post", {0.5f, 0, 1.05f}, false));  // beside the ball's way: only its sensor touches
  // A body's own trigger does not report its own solid collider.
  GameObject* ball = Ball("ball", {-4, 0, 0}, true);
  auto* sensor = ball->AddComponent<SphereCollider>();
  sensor->isTrigger = true;
  sensor->radius = 0.6f;
  Record(ball);
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->velocity = {5, 0, 0};

  Steps(100);  // through the zone, across the post, and out again, 2 s at 5 units a second
  ASSERT_GT(ball->transform().position().x, 3.0f);
  // The ball's solid sphere and its sensor are two colliders, so each makes its own pair with the zone
  // and with the post; each pair reports exactly one enter and one exit, on both sides.
  auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
  EXPECT_EQ(count("zone+ball"), 2);
  EXPECT_EQ(count("ball+zone"), 2);
  EXPECT_EQ(count("zone-ball"), 2);
  EXPECT_EQ(count("ball-zone"), 2);
  EXPECT_EQ(count("post+ball"), 1);
  EXPECT_EQ(count("ball+post"), 1);
  EXPECT_EQ(count("zone+post") + count("post+zone") + count("ball+ball"), 0);
  EXPECT_EQ(world.Get<PhysicsWorld>()->overlapCount(), 0u);
}

TEST_F(PhysicsWorldTest, ChildColliderTriggersThroughItsParentsBody) {
  // A flag carried by a tank: its trigger hangs under the tank's body and so meets a static zone.
  GameObject* zone = Make("zone", {5, 0, 0});
  auto* area = zone->AddComponent<BoxCollider>();
  area->size = {2, 2, 2};
  area->isTrigger = true;
  Record(zone);
  GameObject* tank = Ball("tank", {0, 0, 0}, true);
  tank->GetComponent<Rigidbody>()->isKinematic = true;
  GameObject* flag = world.CreateGameObject("flag", &tank->transform());
  flag->transform().SetLocalPosition({0, 2, 0});
  auto* pole = flag->AddComponent<SphereCollider>();
  pole->isTrigger = true;
  Record(flag);
  tank->GetComponent<Rigidbody>()->MovePosition({5, -2, 0});  // only the flag reaches into the zone
  Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"zone+flag", "flag+zone"}));
}

TEST_F(PhysicsWorldTest, FastTriggerShellReportsWhatItSweptPast) {
  GameObject* wall = Make("wall", {5, 0, 0});
  wall->AddComponent<BoxCollider>()->size = {0.2f, 2, 2};
  Record(wall);
  GameObject* shell = Ball("shell", {0, 0, 0}, true, 0.1f);
  shell->GetComponent<SphereCollider>()->isTrigger = true;
  auto* rb = shell->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->velocity = {200, 0, 0};  // 4 units a step: never inside the wall at the end of one
  Steps(5);
  EXPECT_GT(shell->transform().position().x, 15);  // a trigger is not stopped
  EXPECT_EQ(log, (std::vector<std::string>{"wall+shell", "wall-shell"}));
}

TEST_F(PhysicsWorldTest, DisabledDeactivatedAndDestroyedCollidersEndTheirOverlaps) {
  GameObject* zone = Make("zone", {0, 0, 0});
  auto* trigger = zone->AddComponent<SphereCollider>();
  trigger->radius = 2;
  trigger->isTrigger = true;
  Record(zone);
  GameObject* ball = Ball("ball", {0, 0, 0}, true);
  ball->GetComponent<Rigidbody>()->isKinematic = true;
  Record(ball);
  Steps(3);
  EXPECT_EQ(log, (std::vector<std::string>{"zone+ball", "ball+zone"}));

  log.clear();
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  Steps(2);
  ball->GetComponent<SphereCollider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(log, (std::vector<std::string>{"zone-ball", "ball-zone", "zone+ball", "ball+zone"}));

  // Switched off and on again between two steps (a pooled object reused at once): still a new contact.
  log.clear();
  ball->SetActive(false);
  ball->SetActive(true);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone-ball", "ball-zone", "zone+ball", "ball+zone"}));

  // An inactive object hears nothing; the side that stays is told.
  log.clear();
  ball->SetActive(false);
  Steps(1);
  EXPECT_EQ(log, (std::vector<std::string>{"zone-ball"}));
  ball->SetActive(true);
  Steps(1);
  log.clear();
  Object::Destroy(ball);
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.Get<PhysicsWorld>()->overlapCount(), 0u);
}

TEST_F(PhysicsWorldTest, BodyRestsOnTheFloorAndFallsOffItsEdge) {
  Floor();
  GameObject* tank = Make("tank", {0, 3, 0});
  tank->AddComponent<BoxCollider>()->size = {1, 1, 1};
  tank->AddComponent<Rigidbody>();
  Steps(100);
  EXPECT_NEAR(tank->transform().position().y, 0.5f, 0.01f);
  EXPECT_NEAR(tank->GetComponent<Rigidbody>()->velocity.y, 0.0f, 0.5f);

  // Pushed, it slides to a stop: friction 0.6 stops 5 units a second within 25 / (2 x 0.6 x 9.81) = 2.1
  // units.
  auto* rb = tank->GetComponent<Rigidbody>();
  rb->velocity = {5, 0, 0};
  Steps(100);
  EXPECT_NEAR(rb->velocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(tank->transform().position().x, 2.1f, 0.25f);
  tank->transform().SetPosition({0, 0.5f, 0});

  // Driven along the floor it keeps its height, then drops once past the edge at x = 10.
  tank->AddComponent<Driver>()->step = {10 * kDt, 0, 0};
  float lowest = 1;
  while (tank->transform().position().x < 9) {
    Steps(1);
    lowest = std::min(lowest, tank->transform().position().y);
  }
  EXPECT_NEAR(lowest, 0.5f, 0.01f);
  Steps(100);
  EXPECT_GT(tank->transform().position().x, 11);
  EXPECT_LT(tank->transform().position().y, -1);
}

struct SpeedCase {
  const char* shape;
  float speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << c.shape << " at " << c.speed;
}

class PassThroughTest : public PhysicsWorldTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(PassThroughTest, FastBodyStopsAtAThinWall) {
  GameObject* wall = Make("wall", {5, 0, 0});
  wall->AddComponent<BoxCollider>()->size = {0.2f, 4, 4};
  GameObject* body = Make("body", {0, 0, 0});
  std::string shape = GetParam().shape;
  if (shape == "sphere") body->AddComponent<SphereCollider>()->radius = 0.3f;
  if (shape == "box") body->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
  if (shape == "capsule") {
    auto* c = body->AddComponent<CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 1.5f;
  }
  auto* rb = body->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->velocity = {GetParam().speed, 0, 0};
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    ASSERT_LT(body->transform().position().x, 4.9f - 0.3f + 0.01f) << "step " << i;
  }
  EXPECT_NEAR(body->transform().position().x, 4.6f, 0.01f);
  EXPECT_NEAR(rb->velocity.x, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PassThroughTest,
                         testing::Values(SpeedCase{"sphere", 20}, SpeedCase{"sphere", 300},
                                         SpeedCase{"box", 300}, SpeedCase{"capsule", 300}),
                         [](const testing::TestParamInfo<SpeedCase>& row) {
                           return std::string(row.param.shape) + std::to_string(int(row.param.speed));
                         });

TEST_F(PhysicsWorldTest, BodiesDoNotPassThroughEachOther) {
  GameObject* resting = Ball("resting", {5, 0, 0}, true);
  resting->GetComponent<Rigidbody>()->useGravity = false;
  GameObject* bullet = Ball("fast", {0, 0, 0}, true);
  auto* rb = bullet->GetComponent<Rigidbody>();
  rb->useGravity = false;
  rb->velocity = {100, 0, 0};
  for (int i = 0; i < 30; ++i) {
    Steps(1);
    Vector3 a = bullet->transform().position(), b = resting->transform().position();
    ASSERT_LT(a.x, b.x) << "step " << i;
    ASSERT_GT(Vector3::Distance(a, b), 1.0f - 0.01f) << "step " << i;
  }
  // The blow is shared: the one that was hit now moves away.
  EXPECT_GT(resting->GetComponent<Rigidbody>()->velocity.x, 1.0f);
}

TEST(PhysicsDeterminismTest, TwoWorldsRunTheSameSceneTheSameWay) {
  auto run = [](std::vector<Vector3>& out) {
    World world;
    World::Scope scope(world);
    GameObject* floor = world.CreateGameObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
    std::vector<GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
      GameObject* b = world.CreateGameObject("ball");
      b->transform().SetPosition(
          {world.random().NextRange(-3.0f, 3.0f), 1.0f + i, world.random().NextRange(-3.0f, 3.0f)});
      b->AddComponent<SphereCollider>();
      b->AddComponent<Rigidbody>()->velocity = {world.random().NextRange(-5.0f, 5.0f), 0, 0};
      balls.push_back(b);
    }
    for (int i = 0; i < 200; ++i) world.Step(kDt);
    for (GameObject* b : balls) out.push_back(b->transform().position());
  };
  std::vector<Vector3> first, second;
  run(first);
  run(second);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].x, second[i].x);
    EXPECT_EQ(first[i].y, second[i].y);
    EXPECT_EQ(first[i].z, second[i].z);
    EXPECT_GT(first[i].y, 0.49f);  // all came to rest on the floor or on each other
  }
}

TEST_F(PhysicsWorldTest, KinematicMovesAndForceModes) {
  Floor();
  GameObject* wall = Make("wall", {3, 1, 0});
  wall->AddComponent<BoxCollider>()->size = {0.5f, 2, 4};
  GameObject* platform = Make("platform", {0, 1, 0});
  platform->AddComponent<BoxCollider>();
  auto* kinematic = platform->AddComponent<Rigidbody>();
  kinematic->isKinematic = true;
  kinematic->MovePosition({6, 1, 0});  // straight through the wall: nothing stops a kinematic move
  Steps(30);
  EXPECT_EQ(platform->transform().position(), Vector3(6, 1, 0));

  EXPECT_NEAR(Physics::gravity().magnitude(), 9.81f, 1e-4f);
  GameObject* light = Ball("light", {-5, 5, 0}, true);
  GameObject* heavy = Ball("heavy", {-5, 5, 5}, true);
  auto* a = light->GetComponent<Rigidbody>();
  auto* b = heavy->GetComponent<Rigidbody>();
  a->useGravity = b->useGravity = false;
  b->mass = 4;
  a->AddForce({10, 0, 0}, ForceMode::Acceleration);
  b->AddForce({10, 0, 0}, ForceMode::Acceleration);
  Steps(1);
  EXPECT_NEAR(a->velocity.x, b->velocity.x, 1e-5f);  // acceleration ignores mass
  EXPECT_NEAR(a->velocity.x, 10 * kDt, 1e-5f);
  a->velocity = b->velocity = Vector3::zero();
  a->AddForce({8, 0, 0}, ForceMode::Impulse);
  b->AddForce({8, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(a->velocity.x, 8, 1e-5f);
  EXPECT_NEAR(b->velocity.x, 2, 1e-5f);

  // A broken velocity is refused, not carried into the transform.
  a->velocity = {std::nanf(""), 0, 0};
  Vector3 before = light->transform().position();
  Steps(1);
  EXPECT_EQ(light->transform().position(), before);
  EXPECT_EQ(a->velocity, Vector3::zero());
  EXPECT_TRUE(world.log().Contains("non-finite move"));
  // Neither does a broken position reach the contacts or the queries.
  light->transform().SetPosition({0, std::nanf(""), 0});
  Steps(1);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 100).size(), 4u);  // the floor, the wall, the platform, heavy
}

TEST_F(PhysicsWorldTest, OverlapSphereReportsInCreationOrder) {
  const int player = LayerMask::NameToLayer("Player");
  // Made far to near, so neither distance nor position gives the creation order.
  std::vector<GameObject*> made;
  for (int i = 0; i < 5; ++i) {
    GameObject* go = Ball("t" + std::to_string(i), {4.0f - i, 0, (i % 2) ? 1.0f : -1.0f}, i % 2 == 0);
    go->layer = player;
    made.push_back(go);
  }
  made[1]->GetComponent<SphereCollider>()->isTrigger = true;  // triggers are found too
  Ball("other", {0, 0, 0}, false);                            // Default layer
  made.push_back(Ball("late", {0.5f, 0, 0}, false));
  made.back()->layer = player;
  Object::Destroy(made[2]);
  Steps(1);

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject().name);
    return out;
  };
  std::vector<std::string> expected = {"t0", "t1", "t3", "t4", "late"};
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 15, "Player")), expected);
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 15, LayerMask::GetMask("Player"))), expected);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 15).size(), 6u);
  EXPECT_EQ(names(Physics::OverlapSphere({4, 0, -1}, 0.6f, "Player")), std::vector<std::string>{"t0"});
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 15, "NoSuchLayer").empty());
  made[3]->SetActive(false);
  made[4]->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 15, "Player")),
            (std::vector<std::string>{"t0", "t1", "late"}));
}

TEST_F(PhysicsWorldTest, CollidersTurnAndScaleWithTheirObjects) {
  GameObject* bar = Make("bar", {0, 0, 0});
  bar->AddComponent<BoxCollider>()->size = {4, 1, 0.2f};
  bar->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // now long along z
  GameObject* parent = Make("parent", {10, 0, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* ball = world.CreateGameObject("ball", &parent->transform());
  ball->AddComponent<SphereCollider>()->center = {1, 0, 0};  // offset scales too: centre at x = 12
  GameObject* pipe = Make("pipe", {0, 0, 10});
  auto* capsule = pipe->AddComponent<CapsuleCollider>();
  capsule->direction = CapsuleCollider::kX;
  capsule->height = 4;

  auto hits = [](const Vector3& p) {
    std::vector<std::string> out;
    for (Collider* c : Physics::OverlapSphere(p, 0.05f)) out.push_back(c->gameObject().name);
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(hits({0, 0, 1.8f}), Names{"bar"});
  EXPECT_EQ(hits({1.8f, 0, 0}), Names{});
  EXPECT_EQ(hits({12.9f, 0, 0}), Names{"ball"});  // radius 0.5 scaled to 1
  EXPECT_EQ(hits({11, 0, 0}), Names{"ball"});
  EXPECT_EQ(hits({10.5f, 0, 0}), Names{});
  EXPECT_EQ(hits({1.9f, 0, 10}), Names{"pipe"});
  EXPECT_EQ(hits({0, 0.5f, 10}), Names{"pipe"});
  EXPECT_EQ(hits({0, 0.6f, 10}), Names{});
}

TEST_F(PhysicsWorldTest, LinecastAndRaycastAllHonourTheirMasks) {
  GameObject* shooter = Ball("shooter", {0, 0, 0}, true);
  GameObject* glass = Make("glass", {3, 0, 0});
  glass->AddComponent<BoxCollider>()->size = {0.2f, 2, 2};
  glass->layer = LayerMask::NameToLayer("Ignore Raycast");
  GameObject* target = Ball("target", {6, 0, 0}, false);
  target->layer = LayerMask::NameToLayer("Player");

  RaycastHit hit;
  // From inside its own collider the shooter sees past itself; the default mask skips "Ignore Raycast".
  ASSERT_TRUE(Physics::Linecast(shooter->transform().position(), target->transform().position(), hit));
  EXPECT_EQ(hit.collider->gameObject().name, "target");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
  EXPECT_EQ(hit.transform(), &target->transform());
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {5.4f, 0, 0}));  // ends short of the target
  EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {5.4f, 0, 0}, Physics::kAllLayers));

  std::vector<RaycastHit> all = Physics::RaycastAll({-3, 0, 0}, {1, 0, 0}, 20, Physics::kAllLayers);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->gameObject().name, "shooter");
  EXPECT_EQ(all[0].rigidbody(), shooter->GetComponent<Rigidbody>());
  EXPECT_EQ(all[1].collider->gameObject().name, "glass");
  EXPECT_EQ(all[2].collider->gameObject().name, "target");
  EXPECT_EQ(Physics::RaycastAll({-3, 0, 0}, {1, 0, 0}, 20, LayerMask::GetMask("Player")).size(), 1u);
  EXPECT_TRUE(Physics::RaycastAll({-3, 0, 0}, {0, 0, 0}, 20).empty());  // no direction
  EXPECT_FALSE(Physics::Raycast({-3, 0, 0}, {-1, 0, 0}));
}

TEST_F(PhysicsWorldTest, ABodySqueezedBetweenAMovingBodyAndAWallStaysOnTheFloor) {
  GameObject* slab = Make("slab", {0, -5.0f, 0});  // a deep floor, as the maps have
  slab->AddComponent<BoxCollider>()->size = {20, 10, 20};
  GameObject* wall = Make("wall", {3.0f, 1.0f, 0});
  wall->AddComponent<BoxCollider>()->size = {1, 2, 6};
  auto tankLike = [&](const std::string& name, float x) {
    GameObject* go = Make(name, {x, 0.0f, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->size = {2.0f, 1.2f, 3.0f};
    box->center = {0, 0.6f, 0};
    auto* body = go->AddComponent<Rigidbody>();
    body->freezeRotation = true;
    return go;
  };
  GameObject* tank = tankLike("tank", 0.0f);
  GameObject* bot = tankLike("bot", -2.5f);
  bot->GetComponent<Rigidbody>()->isKinematic = true;
  bot->AddComponent<Driver>()->step = {0.2f, 0, 0};  // keeps driving into the tank, as a bot on its path does

  float lowest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    lowest = std::min(lowest, tank->transform().position().y);
  }
  // Pressed against the wall, the tank may be shoved aside or lifted, but never out through the floor.
  EXPECT_GT(lowest, -0.1f);
}

}  // namespace
}  // namespace engine
