/*
 * Holds named builder functions and turns them into objects, either copies for use in a scene or
 * dormant ones in the template scene. Build takes a spare from the world if there is one and runs
 * the builder otherwise. BuildInTemplates runs it with the creation scene switched to the template
 * scene, and Prefab remembers one such result per entry. A builder may register templates and so
 * move entries_, which is why no Entry pointer is used after one has run.
 */
#include "engine/core/templates.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace engine {

void Templates::Add(std::string name, Builder builder) {
  if (Entry* e = FindEntry(name)) {
    e->builder = std::move(builder);
    // Spares came from the old builder; kept, they would be handed out by a later Build.
    world_.DropSpares(e->name);
    if (e->prefab) {
      // The old prefab no longer matches its builder.
      world_.Destroy(*e->prefab, 0.0f);
      e->prefab = nullptr;
    }
    return;
  }
  entries_.push_back({std::move(name), std::move(builder), {}});
}

bool Templates::Has(const std::string& name) const {
  return FindEntry(name) != nullptr;
}

Templates::Entry* Templates::FindEntry(const std::string& name) {
  for (auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

const Templates::Entry* Templates::FindEntry(const std::string& name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

GameObject* Templates::Prefab(const std::string& name) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return nullptr;
  // A prefab already marked destroyed counts as missing and is built anew.
  if (e->prefab && !e->prefab->destroyed()) return e->prefab.get();
  GameObject* root = BuildInTemplates(name);
  if (Entry* again = FindEntry(name)) again->prefab = root;
  return root;
}

GameObject* Templates::BuildInTemplates(const std::string& name) {
  Entry* e = FindEntry(name);
  if (e == nullptr) return nullptr;
  Builder builder = e->builder;  // the builder may register templates and move the entry
  GameObject* root;
  {
    World::Scope scope(world_);
    // Saved rather than reset to 0 afterwards, because a template builder may ask for another
    // prefab and nest this call.
    int previous = world_.creationScene_;
    world_.creationScene_ = world_.templateScene_;
    World::CreationBatch batch(world_);
    root = nullptr;
    if (builder) detail::Guarded(world_, "a template builder", nullptr, [&] { root = builder(nullptr); });
    world_.creationScene_ = previous;
  }
  if (root != nullptr && !world_.IsTemplateScene(root->scene().handle)) {
    world_.log().Warning("Template " + name + " built its root outside the templates");
  }
  return root;
}

GameObject* Templates::Build(const std::string& name, Transform* parent) {
  Entry* e = FindEntry(name);
  if (e == nullptr || !e->builder) {
    world_.log().Error("Instantiate: no template named " + name);
    return nullptr;
  }
  World::Scope scope(world_);
  World::CreationBatch batch(world_);
  // The parent's scene wins, then a creation scene in force, then the active scene. A Build called
  // from within a template builder therefore lands among the templates, where no spare is taken.
  const int scene = parent != nullptr
                        ? parent->gameObject().scene().handle
                        : (world_.creationScene_ != 0 ? world_.creationScene_ : world_.activeScene_);
  GameObject* root = world_.IsTemplateScene(scene)
                         ? nullptr
                         : world_.TakeSpare(world_.FindSpares(nullptr, name), parent, scene);
  if (root != nullptr) return root;
  Builder builder = e->builder;
  detail::Guarded(world_, "a template builder", nullptr, [&] { root = builder(parent); });
  // Covers a builder that ignores its argument. Passing false keeps the local placement it set,
  // now read relative to the parent.
  if (root != nullptr && parent != nullptr && root->transform().parent() != parent) {
    root->transform().SetParent(parent, false);
  }
  return root;
}

void Templates::Register(std::string name, Builder builder) {
  World::Current().templates().Add(std::move(name), std::move(builder));
}

GameObject* Templates::Get(const std::string& name) {
  return World::Current().templates().Prefab(name);
}

}  // namespace engine
