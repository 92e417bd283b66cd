/*
 * Adds plain scaled meshes as scenery templates, then sets up the points and prefab lists that
 * dress a map beyond its walls. RegisterSceneryTemplates has to come first: BuildScenery looks the
 * same names up as prefabs, and BuildLoadingDots finds the sprites added there. The builders
 * create the points and fill in the fields of the spawner components, and leave the copying to
 * those components.
 */
#include "game/scenes/scenery.h"

#include <string>

#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "game/match/building_spawner.h"
#include "game/match/component_spawner.h"
#include "game/match/point_anim.h"
#include "game/scenes/scene_assets.h"

namespace brontel {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kLoadingDots = 3;
constexpr float kLoadingDotSeconds = 0.2f;

// Sets a scale and a material and adds no collider; the material is named after the template, so
// "Tree0" gets "Tree0Mat".
GameObject* Look(engine::Transform* parent, const char* name, engine::Color color, Vector3 scale) {
  GameObject* root = GameObject::Create(name, parent);
  root->transform().SetLocalScale(scale);
  root->AddComponent<engine::MeshRenderer>()->SetMaterial(
      scene_assets::NewMaterial(std::string(name) + "Mat", color));
  return root;
}

// Position and rotation are set in world space after parenting, so a point's position is not
// counted from its container, even when that container stands away from the origin.
GameObject* Point(engine::Transform* parent, const std::string& name, Vector3 position, float yaw) {
  GameObject* point = GameObject::Create(name, parent);
  point->transform().SetPosition(position);
  point->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
  return point;
}

}  // namespace

void RegisterSceneryTemplates(engine::World& world) {
  engine::Templates& templates = world.templates();
  const engine::Color stone{0.6f, 0.58f, 0.55f, 1.0f};
  const engine::Color leaf{0.2f, 0.5f, 0.2f, 1.0f};
  // The factory can run after this function has returned, so it holds its own copy of the colour;
  // a reference to `stone` would dangle.
  templates.Add(kBuildingTemplates[0], [stone](engine::Transform* p) {
    return Look(p, kBuildingTemplates[0], stone, Vector3(6, 8, 6));
  });
  templates.Add(kBuildingTemplates[1], [stone](engine::Transform* p) {
    return Look(p, kBuildingTemplates[1], stone, Vector3(8, 5, 10));
  });
  templates.Add(kTreeTemplates[0],
                [leaf](engine::Transform* p) { return Look(p, kTreeTemplates[0], leaf, Vector3(2, 5, 2)); });
  templates.Add(kTreeTemplates[1],
                [leaf](engine::Transform* p) { return Look(p, kTreeTemplates[1], leaf, Vector3(3, 4, 3)); });
  for (const char* cloud : kCloudTemplates) {
    templates.Add(cloud, [cloud](engine::Transform* p) {
      return Look(p, cloud, engine::Color::white(), Vector3(8, 1, 5));
    });
  }
  for (int i = 0; i < kLoadingDots; ++i) world.resources().AddSprite("ui/loading_" + std::to_string(i));
}

void BuildScenery(engine::World& world, const MapLayout& layout) {
  engine::Templates& templates = world.templates();
  GameObject* root = GameObject::Create("Scenery");
  auto* dressing = root->AddComponent<BuildingSpawner>();
  for (const char* name : kBuildingTemplates) dressing->buildings.emplace_back(templates.Prefab(name));
  for (const char* name : kTreeTemplates) dressing->trees.emplace_back(templates.Prefab(name));

  // Buildings at the four corners beyond the walls, trees along the north and south walls.
  const float out = layout.halfSize + 8.0f;
  // The container itself stands at the first corner and its three children at the others, each
  // turned 90 degrees further. With a halfSize of 20, the corners lie at 28 on both axes.
  GameObject* buildings = Point(&root->transform(), "BuildingPoints", Vector3(-out, 0, -out), 0);
  Point(&buildings->transform(), "BuildingPoint1", Vector3(out, 0, -out), 90);
  Point(&buildings->transform(), "BuildingPoint2", Vector3(out, 0, out), 180);
  Point(&buildings->transform(), "BuildingPoint3", Vector3(-out, 0, out), 270);
  dressing->spawns = &buildings->transform();
  const float edge = layout.halfSize + 3.0f;
  GameObject* trees = Point(&root->transform(), "TreePoints", Vector3(0, 0, edge), 0);
  int n = 1;
  // Each pass adds a north and a south point. With a halfSize of 20, points 1 and 2 stand at x -10
  // and points 3 and 4 at x 10, with z at 23 and -23; the container and point 5 hold the middles
  // of the two walls.
  for (float x : {-0.5f, 0.5f}) {
    Point(&trees->transform(), "TreePoint" + std::to_string(n++), Vector3(x * layout.halfSize, 0, edge), 0);
    Point(&trees->transform(), "TreePoint" + std::to_string(n++), Vector3(x * layout.halfSize, 0, -edge), 0);
  }
  Point(&trees->transform(), "TreePoint" + std::to_string(n++), Vector3(0, 0, -edge), 0);
  dressing->spawns_tree = &trees->transform();

  // Maps without a turret end here, so whatever every map needs has to be built above this line.
  if (!layout.hasTurret) return;
  // High clouds: the container's two points make two copies (of parts 1 and 2).
  GameObject* clouds = GameObject::Create("CloudParts");
  auto* parts = clouds->AddComponent<ComponentSpawner>();
  GameObject* container = GameObject::Create("CloudPoints", &clouds->transform());
  GameObject::Create("CloudPoint1", &container->transform());
  GameObject::Create("CloudPoint2", &container->transform());
  parts->spawns = container;
  for (const char* cloud : kCloudTemplates) parts->parts.emplace_back(templates.Prefab(cloud));
}

void BuildLoadingDots(engine::World& world, GameObject& panel) {
  GameObject* dots = GameObject::Create("LoadingDots", &panel.transform());
  auto* image = dots->AddComponent<engine::Image>();
  auto* flipBook = dots->AddComponent<PointAnim>();
  flipBook->pointImg = image;
  flipBook->animationSpeed = kLoadingDotSeconds;
  for (int i = 0; i < kLoadingDots; ++i)
    flipBook->sprites.push_back(world.resources().FindSprite("ui/loading_" + std::to_string(i)));
}

}  // namespace brontel
