#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Templates (prefabs) of one world: builders by name. Instantiate by name runs the builder; the objects it
// creates wake together once it returns, so OnCreated sees the fields the builder set.
class Templates {
 public:
  // The builder creates the root object (under `parent` when given) with its children and components, and
  // returns the root.
  using Builder = std::function<GameObject*(Transform* parent)>;

  explicit Templates(World& world) : world_(world) {}
  Templates(const Templates&) = delete;
  Templates& operator=(const Templates&) = delete;

  void Add(std::string name, Builder builder);
  bool Has(const std::string& name) const;
  // A built copy kept outside every scene, never awake: read its name, placement and components, or pass it
  // to Object::Instantiate. Built on first use; nullptr for an unknown name.
  GameObject* Prefab(const std::string& name);
  // Builds a fresh, awake copy in the active scene (or under `parent`); nullptr and an error for an unknown
  // name.
  GameObject* Build(const std::string& name, Transform* parent);

  // A fresh copy built into the templates, never awake (a prefab, or a spare for World::KeepSpareBuilds);
  // nullptr for an unknown name.
  GameObject* BuildInTemplates(const std::string& name);

  // Static access through the current world.
  static void Register(std::string name, Builder builder);
  static GameObject* Get(const std::string& name);

 private:
  struct Entry {
    std::string name;
    Builder builder;
    Ref<GameObject> prefab;  // weak: the prefab may be destroyed like any object
  };
  Entry* FindEntry(const std::string& name);
  const Entry* FindEntry(const std::string& name) const;

  World& world_;
  std::vector<Entry> entries_;
};

}  // namespace engine
