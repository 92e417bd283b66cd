// Eight agents' navigation update on a map with obstacles, each picking a new goal when it arrives.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/box_collider.h"

namespace engine {
namespace {

void BM_NavigationStep(benchmark::State& state) {
  World world;
  World::Scope scope(world);
  GameObject* floor = world.CreateGameObject("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
  Random& random = world.random();
  for (int i = 0; i < 12; ++i) {
    GameObject* block = world.CreateGameObject("block");
    block->transform().SetPosition({random.NextRange(-25.0f, 25.0f), 1, random.NextRange(-25.0f, 25.0f)});
    block->AddComponent<BoxCollider>()->size = {4, 2, 4};
  }
  world.CreateGameObject("navigation")->AddComponent<NavMeshSurface>()->BuildNavMesh();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    GameObject* bot = world.CreateGameObject("bot");
    bot->transform().SetPosition({-28.0f + i * 7.0f, 0, -28});
    auto* agent = bot->AddComponent<NavMeshAgent>();
    agent->speed = 8;
    agents.push_back(agent);
  }
  NavigationWorld& navigation = NavigationWorld::Of(world);
  double travelled = 0;
  for (auto _ : state) {
    for (NavMeshAgent* agent : agents) {
      if (!agent->hasPath() || agent->remainingDistance() < 0.1f)
        agent->SetDestination({random.NextRange(-28.0f, 28.0f), 0, random.NextRange(-28.0f, 28.0f)});
    }
    navigation.Step(0.02f);
    for (NavMeshAgent* agent : agents) travelled += agent->velocity().magnitude() * 0.02f;
  }
  // Shows the agents really walk: about 8 agents x 8 units a second x 0.02 s a step.
  state.counters["distance_per_step"] =
      benchmark::Counter(travelled / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavigationStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
