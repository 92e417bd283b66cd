#include "engine/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

constexpr float kDt = 0.02f;

// A map as a scene builder makes it: a 20 x 20 floor with its top at height 0, a wall across the middle that
// leaves a gap at its east end, a tank on a rigid body (not map geometry), and the navigation surface.
void BuildMap() {
  GameObject* floor = GameObject::Create("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
  GameObject* wall = GameObject::Create("wall");
  wall->transform().SetPosition({-2, 1, 0});
  wall->AddComponent<BoxCollider>()->size = {16, 2, 1};
  wall->layer = 9;
  GameObject* tank = GameObject::Create("parked tank");
  tank->transform().SetPosition({7, 0.5f, -7});
  tank->AddComponent<BoxCollider>()->size = {2, 1, 2};
  tank->AddComponent<Rigidbody>()->isKinematic = true;
  auto* surface = GameObject::Create("navigation")->AddComponent<NavMeshSurface>();
  surface->notWalkableLayers = 1 << 9;
}

class NavMeshAgentTest : public testing::Test {
 protected:
  void SetUp() override {
    world.scenes().Register("Map", 1, BuildMap);
    world.scenes().Load("Map");
    world.Step(kDt);
    ASSERT_TRUE(NavMesh::available());
  }
  NavMeshAgent* Agent(const Vector3& at) {
    GameObject* go = world.CreateGameObject("bot");
    go->transform().SetPosition(at);
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 8;
    return agent;
  }
  // Steps until the agent stops moving; fails if it never does.
  void RunUntilSettled(NavMeshAgent* agent, int maxSteps = 1000) {
    Vector3 last = agent->transform().position();
    int still = 0;
    for (int i = 0; i < maxSteps && still < 5; ++i) {
      world.Step(kDt);
      Vector3 now = agent->transform().position();
      // Never through the wall (x from -10 to 6, z from -0.5 to 0.5) or its agent-radius margin.
      if (now.x < 6.0f) {
        EXPECT_GT(std::fabs(now.z), 0.5f + 0.4f) << now;
      }
      still = (now - last).sqrMagnitude() < 1e-10f ? still + 1 : 0;
      last = now;
    }
    ASSERT_EQ(still, 5) << "the agent never came to rest";
  }

  World world;
  World::Scope scope{world};
};

TEST_F(NavMeshAgentTest, ReachesAGoalBehindTheWall) {
  NavMeshAgent* agent = Agent({-5, 0, -5});
  ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_GT(agent->remainingDistance(), 20.0f);  // round the wall's end, not straight through
  RunUntilSettled(agent);
  EXPECT_LT(Vector3::Distance(agent->transform().position(), {-5, 0, 5}), 0.05f);  // on the floor's top too
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0.0f);
  EXPECT_EQ(agent->velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistanceAndObeysStop) {
  NavMeshAgent* agent = Agent({-8, 0, -5});
  agent->stoppingDistance = 2;
  ASSERT_TRUE(agent->SetDestination({2, 0, -5}));
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  agent->Stop();
  EXPECT_TRUE(agent->isStopped);
  Vector3 held = agent->transform().position();
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_EQ(agent->transform().position(), held);
  agent->Resume();
  RunUntilSettled(agent);
  EXPECT_NEAR(agent->remainingDistance(), 2.0f, 0.05f);
  EXPECT_NEAR(agent->transform().position().x, 0.0f, 0.05f);
  EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavMeshAgentTest, FollowsItsTransformWhenMovedAndWarps) {
  NavMeshAgent* agent = Agent({-5, 0, -5});
  ASSERT_TRUE(agent->SetDestination({-5, 0, -8}));
  world.Step(kDt);
  // Put somewhere else (as a respawn does): it plans again from there, round the wall.
  agent->transform().SetPosition({-5, 0, 5});
  RunUntilSettled(agent);
  EXPECT_LT(Vector3::Distance(agent->transform().position(), {-5, 0, -8}), 0.1f);

  ASSERT_TRUE(agent->Warp({3, 0.5f, 3}));
  EXPECT_LT(Vector3::Distance(agent->transform().position(), {3, 0, 3}), 0.2f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->Warp({40, 0, 40}));
}

TEST_F(NavMeshAgentTest, ObstaclesPlacedAfterTheLoadJoinTheMesh) {
  NavMeshAgent* agent = Agent({-8, 0, -5});
  ASSERT_TRUE(agent->SetDestination({8, 0, -5}));
  EXPECT_NEAR(agent->remainingDistance(), 16, 0.1f);
  // A building spawned at the map's first frame stands in the way.
  GameObject* block = world.CreateGameObject("building");
  block->transform().SetPosition({0, 1, -5});
  block->AddComponent<BoxCollider>()->size = {2, 2, 2};
  for (int i = 0; i < 400 && agent->hasPath(); ++i) {
    world.Step(kDt);
    Vector3 p = agent->transform().position();
    ASSERT_FALSE(std::fabs(p.x) < 1.3f && std::fabs(p.z + 5) < 1.3f) << p;
  }
  EXPECT_LT(Vector3::Distance(agent->transform().position(), {8, 0, -5}), 0.05f);
}

TEST_F(NavMeshAgentTest, SamplePositionNearAPoint) {
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({4, 0, 4}, hit, 2, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.x, 4, 0.01f);
  EXPECT_NEAR(hit.position.y, 0, 0.3f);
  EXPECT_FALSE(NavMesh::SamplePosition({4, 0, 30}, hit, 2, NavMesh::AllAreas));    // beyond its distance
  EXPECT_TRUE(NavMesh::SamplePosition({4, 0, 10.8f}, hit, 2, NavMesh::AllAreas));  // within it, off the edge
  EXPECT_LT(hit.position.z, 10);
  // The wall's top is no place to stand; the parked tank moves with a body, so the mesh runs under it.
  ASSERT_TRUE(NavMesh::SamplePosition({-2, 2, 0}, hit, 2.5f, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0, 0.3f);
  ASSERT_TRUE(NavMesh::SamplePosition({7, 0, -7}, hit, 0.5f, NavMesh::AllAreas));
}

TEST(NavMeshWithoutSurfaceTest, QueriesFindNothing) {
  World world;
  World::Scope scope(world);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  auto* agent = world.CreateGameObject("bot")->AddComponent<NavMeshAgent>();
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_TRUE(world.log().Contains("not on a navigation mesh"));
  world.Step(kDt);
  EXPECT_FALSE(agent->isOnNavMesh());
}

}  // namespace
}  // namespace engine
