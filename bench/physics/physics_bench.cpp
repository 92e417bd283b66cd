// One physics step of a map-sized scene: a floor, walls, 100 driven bodies and 20 pick-up triggers.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {
namespace {

// Drives its body in a slow circle, so bodies meet walls, each other and the triggers.
class Wanderer : public ComponentOf<Wanderer> {
 public:
  float heading = 0;
  void OnPhysicsStep() override {
    heading += 0.02f;
    auto* rb = GetComponent<Rigidbody>();
    rb->MovePosition(rb->position() + Vector3(std::cos(heading), 0, std::sin(heading)) * 0.2f);
  }
};

void BuildScene(World& world, int bodies) {
  GameObject* floor = world.CreateGameObject("floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->size = {100, 1, 100};
  for (int i = 0; i < 4; ++i) {
    GameObject* wall = world.CreateGameObject("wall");
    float s = (i % 2 == 0) ? 1.0f : -1.0f;
    wall->transform().SetPosition(i < 2 ? Vector3(50 * s, 1, 0) : Vector3(0, 1, 50 * s));
    wall->AddComponent<BoxCollider>()->size = i < 2 ? Vector3(1, 2, 100) : Vector3(100, 2, 1);
  }
  Random& random = world.random();
  for (int i = 0; i < 20; ++i) {
    GameObject* pickup = world.CreateGameObject("pickup");
    pickup->transform().SetPosition({random.NextRange(-45.0f, 45.0f), 0.5f, random.NextRange(-45.0f, 45.0f)});
    auto* trigger = pickup->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
  }
  for (int i = 0; i < bodies; ++i) {
    GameObject* tank = world.CreateGameObject("tank");
    tank->transform().SetPosition({random.NextRange(-45.0f, 45.0f), 0.5f, random.NextRange(-45.0f, 45.0f)});
    tank->AddComponent<BoxCollider>()->size = {1.5f, 1, 2};
    tank->AddComponent<Rigidbody>()->freezeRotation = true;
    tank->AddComponent<Wanderer>()->heading = random.NextRange(0.0f, 6.28f);
  }
}

void BM_PhysicsStep(benchmark::State& state) {
  World world;
  World::Scope scope(world);
  BuildScene(world, static_cast<int>(state.range(0)));
  for (int i = 0; i < 50; ++i) world.Step(0.02f);  // settle on the floor
  PhysicsWorld& physics = PhysicsWorld::Of(world);
  for (auto _ : state) {
    physics.Step(0.02f);
  }
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
