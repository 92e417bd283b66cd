#include "engine/core/game_object.h"

#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name_, int sceneHandle)
    : name(std::move(name_)), world_(&world), sceneHandle_(sceneHandle) {
  static_cast<Component&>(transform_).gameObject_ = this;
}

GameObject::~GameObject() {
  // Components first: their destructors may still look at the object.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  World& world = parent != nullptr ? parent->gameObject().world() : World::Current();
  return world.CreateGameObject(std::move(name), parent);
}

Scene GameObject::scene() const {
  return world_->SceneOf(sceneHandle_);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->Refresh(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->hooks_ = c->HookMask();
  hooks_ |= c->hooks_;
  components_.push_back(std::move(component));
  world_->StructureChanged();
  if (!live_) return;  // woken with the object
  c->created_ = true;
  detail::Guarded(*world_, "OnCreated", c, [c] { c->OnCreated(); });
  if (live_ && c->enabled_ && !c->live_ && !c->destroying_) {
    c->live_ = true;
    if (!c->started_) world_->firstFramePending_ = true;
    detail::Guarded(*world_, "OnEnabled", c, [c] { c->OnEnabled(); });
  }
}

void GameObject::Deliver(std::string_view message, const std::any* argument, bool descendants) const {
  if (!live_ || destroying_) return;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->destroying_) c->ReceiveMessage(message, argument);
    if (!live_) return;
  }
  if (!descendants) return;
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
    transform_.children_[i]->gameObject().Deliver(message, argument, true);
  }
}

namespace {

// "a/b/c" matches an object named c whose parent is b and grandparent a; a leading '/' anchors a at the root.
bool MatchesPath(const GameObject& go, std::string_view path) {
  bool anchored = !path.empty() && path.front() == '/';
  if (anchored) path.remove_prefix(1);
  const Transform* t = &go.transform();
  while (true) {
    std::size_t slash = path.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (t == nullptr || t->gameObject().name != last) return false;
    if (slash == std::string_view::npos) return !anchored || t->parent() == nullptr;
    path = path.substr(0, slash);
    t = t->parent();
  }
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  GameObject* found = nullptr;
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  World::Current().ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return true;
    if (isPath ? MatchesPath(go, nameOrPath) : go.name == nameOrPath) {
      found = &go;
      return false;
    }
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag, bool includeInactive) {
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](GameObject& go) {
    if ((includeInactive || go.activeInHierarchy()) && go.tag_ == tag) {
      found = &go;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag, bool includeInactive) {
  std::vector<GameObject*> found;
  World::Current().ForEachObject([&](GameObject& go) {
    if ((includeInactive || go.activeInHierarchy()) && go.tag_ == tag) found.push_back(&go);
    return true;
  });
  return found;
}

// Lifecycle transitions. An object is live (active in hierarchy) when it is awake, active itself, its parent
// is live and its scene is loaded. Becoming live runs, per component in order, OnCreated (once, even for a
// disabled component) and OnEnabled (enabled ones), then the children; losing it stops the routines and runs
// OnDisabled, then the children. Each hook may change the object again, so every step checks it still holds.

void World::Refresh(GameObject& object) {
  Transform* parent = object.transform_.parent_;
  bool live = object.awake_ && object.activeSelf_ && (parent == nullptr || parent->gameObject().live_) &&
              SceneIsLive(object.sceneHandle_) && !object.swept_;
  if (live && !object.live_) {
    Activate(object);
  } else if (!live && object.live_) {
    Deactivate(object);
  }
}

void World::Activate(GameObject& object) {
  object.live_ = true;
  object.transform_.live_ = true;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->destroying_) continue;
    if (!c->created_) {
      c->created_ = true;
      detail::Guarded(*this, "OnCreated", c, [c] { c->OnCreated(); });
      if (!object.live_) return;
    }
    if (c->enabled_ && !c->live_ && !c->destroying_) {
      c->live_ = true;
      if (!c->started_) firstFramePending_ = true;
      detail::Guarded(*this, "OnEnabled", c, [c] { c->OnEnabled(); });
      if (!object.live_) return;
    }
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    Refresh(object.transform_.children_[i]->gameObject());
    if (!object.live_) return;
  }
}

void World::Deactivate(GameObject& object) {
  object.live_ = false;
  object.transform_.live_ = false;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    routines_.StopOwnedBy(c);
    if (c->live_) {
      c->live_ = false;
      detail::Guarded(*this, "OnDisabled", c, [c] { c->OnDisabled(); });
      if (object.live_) return;
    }
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    Refresh(object.transform_.children_[i]->gameObject());
    if (object.live_) return;
  }
}

}  // namespace engine
