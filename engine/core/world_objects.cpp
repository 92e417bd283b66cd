// The world's object lifecycle: creation batches, destruction and the end-of-frame sweep, deep copies,
// persistent objects and invokes. Activation and deactivation live in game_object.cpp.
#include <algorithm>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/reused_buffers.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Time tolerance for deadlines kept in double against float-summed frame times.
constexpr double kDueTolerance = 1e-6;
}  // namespace

// The list owns the object; the pointer handed out is good until a sweep or DestroyAllObjects
// frees it.
GameObject* World::NewObject(std::string name, int sceneHandle) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), sceneHandle)));
  StructureChanged();
  return objects_.back().get();
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  if (parent != nullptr && &parent->gameObject().world() != this) {
    log_.Error("CreateGameObject: the parent belongs to another world");
    parent = nullptr;
  }
  // A parent's scene wins, so a tree stays in one scene; without a parent a nonzero creationScene_
  // comes before activeScene_. A parent from another world was dropped above, so its object is
  // made as a root.
  int scene = parent != nullptr ? parent->gameObject().sceneHandle_
                                : (creationScene_ != 0 ? creationScene_ : activeScene_);
  GameObject* go = NewObject(std::move(name), scene);
  if (parent != nullptr) {
    go->transform_.parent_ = parent;
    go->transform_.Touch();
    parent->AppendChild(&go->transform_);
  }
  // The parent is linked by now, so the hooks that activation runs find the object in its place.
  // Inside a batch waking waits for EndCreationBatch, and an object in a template scene is left
  // asleep.
  if (batchDepth_ > 0) {
    batch_.push_back(go);
  } else if (!IsTemplateScene(scene)) {
    Wake(*go);
  }
  return go;
}

// Batches nest by counting: only the End that brings the depth back to 0 wakes what was collected.
void World::BeginCreationBatch() {
  ++batchDepth_;
}

void World::EndCreationBatch() {
  if (batchDepth_ == 0) return;
  if (--batchDepth_ > 0) return;
  // The batch's list is kept from one batch to the next; a batch closed by a hook of this one takes a list
  // of its own.
  thread_local ReusedBuffers<std::vector<GameObject*>> lists;
  auto lease = lists.Take();
  std::vector<GameObject*>& woken = *lease;
  woken.clear();
  // Swapping leaves batch_ empty before any hook runs, so objects made by a hook in a new batch do
  // not join the list being walked.
  woken.swap(batch_);
  // All awake first, then activated in creation order: a parent's activation reaches its children, so
  // parents run their hooks before their children.
  for (GameObject* go : woken) {
    if (!IsTemplateScene(go->sceneHandle_)) go->awake_ = true;
  }
  for (GameObject* go : woken) {
    // An earlier object's hook may have destroyed this one; it is still allocated, since freeing
    // waits for the sweep, but must not be activated.
    if (go->awake_ && !go->destroying_) Refresh(*go);
  }
  woken.clear();
  // The fuller list becomes the next batch's, so neither grows again.
  if (batch_.empty() && woken.capacity() > batch_.capacity()) woken.swap(batch_);
}

void World::Wake(GameObject& object) {
  object.awake_ = true;
  Refresh(object);
}

// With a delay only a note is filed, with the slot and generation that later tell whether the
// target still exists. At frame time 10.0 a delay of 0.5 gives due 10.5. A zero or negative delay
// marks the object at once, yet it stays in memory until Sweep.
void World::Destroy(GameObject& object, float delay) {
  if (delay > 0.0f) {
    delayedDestroys_.push_back(
        {&object, object.slot(), object.generation(), false, clock_.frameTimeExact() + delay});
    return;
  }
  MarkDestroyed(object);
}

void World::Destroy(Component& component, float delay) {
  if (&component == &component.gameObject().transform()) {
    log_.Error("Destroy: a Transform goes only with its object (" + component.name() + ")");
    return;
  }
  if (delay > 0.0f) {
    delayedDestroys_.push_back(
        {&component, component.slot(), component.generation(), true, clock_.frameTimeExact() + delay});
    return;
  }
  if (component.destroying_) return;
  component.destroying_ = true;
  destroyPending_ = true;
  StructureChanged();
}

void World::MarkDestroyed(GameObject& object) {
  if (object.destroying_) return;
  MarkSubtree(object);
  destroyPending_ = true;
}

void World::MarkSubtree(GameObject& object) {
  object.destroying_ = true;
  StructureChanged();
  for (Transform* child : object.transform_.children_) MarkSubtree(child->gameObject());
}

void World::RunDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  double now = clock_.frameTimeExact() + kDueTolerance;
  // Destroy() may append while due entries are handled; indexes stay valid.
  for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
    DelayedDestroy d = delayedDestroys_[i];
    if (d.target == nullptr || d.due > now) continue;
    delayedDestroys_[i].target = nullptr;
    // The target may be freed memory here; only the slot is read until the generations match.
    if (d.slot->generation.load(std::memory_order_relaxed) != d.generation) continue;  // gone already
    if (d.isComponent) {
      Destroy(*static_cast<Component*>(d.target), 0.0f);
    } else {
      MarkDestroyed(*static_cast<GameObject*>(d.target));
    }
  }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.target == nullptr; });
}

// Shared by dying objects and single dying components. swept_ is set first, so a second call
// returns at once. Routines and invokes are stopped before OnDisabled, and live_ is cleared before
// that hook, which a component that was not live does not get.
void World::FinishComponent(Component& c) {
  if (c.swept_) return;
  c.swept_ = true;
  routines_.StopOwnedBy(&c);
  CancelInvokes(c, {}, true);
  if (c.live_) {
    c.live_ = false;
    detail::Guarded(*this, "OnDisabled", &c, [&c] { c.OnDisabled(); });
  }
}

void World::Sweep() {
  if (!destroyPending_) return;
  // Hooks of the dying may destroy more; those join the same sweep.
  constexpr int kMaxRounds = 16;
  for (int round = 0; destroyPending_ && round < kMaxRounds; ++round) {
    destroyPending_ = false;
    // A child attached to an object after that object was marked is still unmarked; this pass
    // marks it too before the round's hooks run.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      GameObject* go = objects_[i].get();
      if (go->destroying_) {
        for (Transform* child : go->transform_.children_) MarkSubtree(child->gameObject());
      }
    }
    // Plain indexes, because a hook may create objects and so grow objects_. An object marked at a
    // later index is handled in this round; one marked at an earlier index waits for the next,
    // which runs because destroyPending_ was set again.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      GameObject* go = objects_[i].get();
      if (go->destroying_ && !go->swept_) {
        go->swept_ = true;
        go->live_ = false;
        go->transform_.live_ = false;
        // All components of the object are disabled before the first one gets OnDestroyed, so in
        // OnDestroyed a component finds its siblings already off.
        for (std::size_t j = 0; j < go->components_.size(); ++j) FinishComponent(*go->components_[j]);
        for (std::size_t j = 0; j < go->components_.size(); ++j) {
          Component* c = go->components_[j].get();
          if (c->created_) {
            c->created_ = false;
            detail::Guarded(*this, "OnDestroyed", c, [c] { c->OnDestroyed(); });
          }
        }
      } else if (!go->destroying_) {
        for (std::size_t j = 0; j < go->components_.size(); ++j) {
          Component* c = go->components_[j].get();
          if (!c->destroying_ || c->swept_) continue;
          FinishComponent(*c);
          if (c->created_) {
            c->created_ = false;
            detail::Guarded(*this, "OnDestroyed", c, [c] { c->OnDestroyed(); });
          }
        }
      }
    }
  }

  // Removal: nothing walks the lists now.
  for (auto& owned : objects_) {
    GameObject* go = owned.get();
    if (go->destroying_) {
      Transform* parent = go->transform_.parent_;
      if (parent != nullptr && !parent->gameObject().destroying_)
        std::erase(parent->children_, &go->transform_);
    } else {
      std::erase_if(go->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    }
  }
  // The survivors keep their order; the dead wait in a buffer that keeps its capacity.
  std::size_t kept = 0;
  // Stable compaction: with A, B, C and B dying, A stays, B moves to dead_, C moves from index 2
  // to 1, and kept ends at 2. The kept++ != i test spares an object a move onto itself.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i]->destroying_) {
      dead_.push_back(std::move(objects_[i]));
    } else if (kept++ != i) {
      objects_[kept - 1] = std::move(objects_[i]);
    }
  }
  objects_.resize(kept);
  StructureChanged();
  // A batch may be open during the sweep; its list holds bare pointers, which must go before dead_
  // frees the objects.
  std::erase_if(batch_, [](GameObject* go) { return go->destroying_; });
  // Freed only now, so every weak reference reads empty from here on.
  dead_.clear();
}

// A hook run by the sweep may create new objects, so marking and sweeping repeat, at most 8 times.
// What is left then is dropped without another sweep.
void World::DestroyAllObjects() {
  for (int round = 0; round < 8 && !objects_.empty(); ++round) {
    for (auto& go : objects_) MarkDestroyed(*go);
    Sweep();
  }
  objects_.clear();
  StructureChanged();
}

void World::DontDestroyOnLoad(GameObject& object) {
  // The whole tree moves, from the root down: asked for a child, its parents and siblings become
  // persistent too. Only the scene handles change, not the hierarchy.
  Transform& root = *object.transform_.root();
  struct Mover {
    static void Move(GameObject& go, int scene) {
      go.sceneHandle_ = scene;
      go.world_->StructureChanged();
      for (Transform* child : go.transform_.children_) Move(child->gameObject(), scene);
    }
  };
  if (IsTemplateScene(root.gameObject().sceneHandle_)) {
    log_.Warning("DontDestroyOnLoad: " + object.name + " is a template");
    return;
  }
  Mover::Move(root.gameObject(), persistentScene_);
}

// Copies one object, then recurses into its living children, so creation order runs from parent to
// child. Copies go straight into batch_, which is why Instantiate and KeepSpareCopies open a
// CreationBatch first. The map is complete only when the outermost call returns.
GameObject* World::CopyNode(const GameObject& original, Transform* parent, int sceneHandle,
                            detail::CloneMap& map) {
  GameObject* copy = NewObject(original.name, sceneHandle);
  batch_.push_back(copy);
  copy->layer = original.layer;
  copy->tag_ = original.tag_;
  copy->activeSelf_ = original.activeSelf_;
  copy->transform_.CopyPlacement(original.transform_);
  if (parent != nullptr) {
    copy->transform_.parent_ = parent;
    copy->transform_.Touch();
    parent->AppendChild(&copy->transform_);
  }
  map.Add(&original, copy);
  map.Add(&original.transform_, &copy->transform_);
  copy->components_.reserve(original.components_.size());
  copy->transform_.children_.reserve(original.transform_.children_.size());
  for (const auto& c : original.components_) {
    if (c->destroying_) continue;
    std::unique_ptr<Component> clone = c->Clone();
    if (!clone) {
      log_.Warning("Instantiate: a component of " + original.name + " cannot be copied and is left out");
      continue;
    }
    map.Add(c.get(), clone.get());
    copy->Attach(std::move(clone));
  }
  for (Transform* child : original.transform_.children_) {
    if (!child->gameObject().destroying_) CopyNode(child->gameObject(), &copy->transform_, sceneHandle, map);
  }
  return copy;
}

GameObject* World::CopyTree(const GameObject& original, Transform* parent, int sceneHandle) {
  // Kept from one copy to the next; a copy made while another is being made (from a copied component's
  // constructor, say) takes a map of its own.
  thread_local ReusedBuffers<detail::CloneMap> maps;
  auto lease = maps.Take();
  detail::CloneMap& map = *lease;
  map.Clear();
  detail::CloneScope cloning(map);
  GameObject* copy = CopyNode(original, parent, sceneHandle, map);
  // Only after the whole tree is copied: a component may refer to an object that is copied later
  // than itself.
  cloning.Remap();
  return copy;
}

// Spare copies.

namespace {

// Room for a suffix a user adds to a copy's name (a pool numbers its copies), so that takes no allocation.
void KeepNameRoom(GameObject& copy) {
  constexpr std::size_t kSuffixRoom = 8;
  copy.name.reserve(copy.name.size() + kSuffixRoom);
}

}  // namespace

// A stock has one of two keys: a prefab, compared by address, or a template name when original is
// null. The name counts only where the stock's own prefab reference reads empty. The pointer
// returned goes stale once spares_ grows.
World::SpareStock* World::FindSpares(const GameObject* original, std::string_view templateName) {
  for (SpareStock& stock : spares_) {
    if (original != nullptr ? stock.original.get() == original
                            : (!stock.original && stock.templateName == templateName))
      return &stock;
  }
  return nullptr;
}

const World::SpareStock* World::FindSpares(const GameObject* original, std::string_view templateName) const {
  return const_cast<World*>(this)->FindSpares(original, templateName);
}

World::SpareStock& World::SparesFor(const GameObject* original, std::string_view templateName) {
  if (SpareStock* stock = FindSpares(original, templateName)) return *stock;
  // A stock whose prefab is gone serves again.
  for (SpareStock& stock : spares_) {
    // A named stock has no prefab either, so only an empty name besides shows that the prefab is
    // gone and the entry free.
    if (!stock.original && stock.templateName.empty()) {
      stock.original = const_cast<GameObject*>(original);
      stock.templateName = templateName;
      stock.copies.clear();
      return stock;
    }
  }
  spares_.push_back({const_cast<GameObject*>(original), std::string(templateName), {}});
  return spares_.back();
}

void World::DropSpares(std::string_view templateName) {
  SpareStock* stock = FindSpares(nullptr, templateName);
  if (stock == nullptr) return;
  for (const Ref<GameObject>& copy : stock->copies) {
    if (copy) MarkDestroyed(*copy);
  }
  stock->copies.clear();
}

// count is a level to fill up to, not a number to add: with 3 in stock, a count of 5 makes 2. The
// copies are made in the template scene, so they stay asleep when the batch closes.
void World::KeepSpareCopies(const GameObject& original, int count) {
  if (original.destroying_) return;
  SpareStock& stock = SparesFor(&original, {});
  CreationBatch batch(*this);
  while (static_cast<int>(stock.copies.size()) < count) {
    GameObject* copy = CopyTree(original, nullptr, templateScene_);
    KeepNameRoom(*copy);
    stock.copies.emplace_back(copy);
  }
}

void World::KeepSpareBuilds(const std::string& templateName, int count) {
  if (!templates_.Has(templateName)) {
    log_.Error("KeepSpareBuilds: no template named " + templateName);
    return;
  }
  while (static_cast<int>(SparesFor(nullptr, templateName).copies.size()) < count) {
    GameObject* copy = templates_.BuildInTemplates(templateName);
    if (copy == nullptr) return;
    KeepNameRoom(*copy);
    // The builder may have registered templates and so moved the stocks.
    SparesFor(nullptr, templateName).copies.emplace_back(copy);
  }
}

std::size_t World::spareCount(const GameObject& original) const {
  const SpareStock* stock = FindSpares(&original, {});
  return stock != nullptr ? stock->copies.size() : 0;
}

std::size_t World::spareCount(std::string_view templateName) const {
  const SpareStock* stock = FindSpares(nullptr, templateName);
  return stock != nullptr ? stock->copies.size() : 0;
}

// Takes the newest copy, dropping entries whose object was destroyed meanwhile, and returns null
// if none is left, so the caller must be ready to copy. AdoptSpare fills batch_, so the copy needs
// an open batch to wake.
GameObject* World::TakeSpare(SpareStock* stock, Transform* parent, int sceneHandle) {
  if (stock == nullptr) return nullptr;
  while (!stock->copies.empty()) {
    GameObject* copy = stock->copies.back().get();
    stock->copies.pop_back();
    if (copy == nullptr || copy->destroying_) continue;
    AdoptSpare(*copy, sceneHandle);
    if (parent != nullptr) {
      copy->transform_.parent_ = parent;
      copy->transform_.Touch();
      parent->AppendChild(&copy->transform_);
    }
    StructureChanged();
    return copy;
  }
  return nullptr;
}

// Moves a spare tree out of the template scene and queues it for waking. The new scene handle
// matters here: EndCreationBatch skips objects still in a template scene.
void World::AdoptSpare(GameObject& object, int sceneHandle) {
  object.sceneHandle_ = sceneHandle;
  // Last in creation order, as if made now; the root before its children, as a copy is made.
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&](const std::unique_ptr<GameObject>& o) { return o.get() == &object; });
  // Rotating by one keeps the others in order: A, S, B, C becomes A, B, C, S.
  if (it != objects_.end()) std::rotate(it, it + 1, objects_.end());
  batch_.push_back(&object);
  for (Transform* child : object.transform_.children_) AdoptSpare(child->gameObject(), sceneHandle);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                               const Quaternion* rotation) {
  if (parent != nullptr && &parent->gameObject().world() != this) {
    log_.Error("Instantiate: the parent belongs to another world");
    parent = nullptr;
  }
  // The batch closes when the function returns, after the copy has its place, so hooks see the
  // final position. Inside an outer batch they wait for that one instead.
  CreationBatch batch(*this);
  int scene = parent != nullptr ? parent->gameObject().sceneHandle_
                                : (creationScene_ != 0 ? creationScene_ : activeScene_);
  GameObject* copy = IsTemplateScene(scene) ? nullptr : TakeSpare(FindSpares(&original, {}), parent, scene);
  if (copy == nullptr) copy = CopyTree(original, parent, scene);
  Transform& t = copy->transform_;
  if (position != nullptr) t.SetPosition(*position);
  if (rotation != nullptr) t.SetRotation(*rotation);
  if (position == nullptr && rotation == nullptr && parent == nullptr &&
      original.transform_.parent_ != nullptr) {
    // A copy made at the root keeps the original's place in the world.
    t.SetPosition(original.transform_.position());
    t.SetRotation(original.transform_.rotation());
  }
  return copy;
}

// Invokes.

void World::AddInvoke(Component& target, std::string name, float delay, float rate) {
  invokes_.push_back({&target, target.slot(), target.generation(), std::move(name),
                      clock_.frameTimeExact() + std::max(0.0f, delay), rate, false});
}

// Entries are only flagged, because this may be called from a handler while RunInvokes walks the
// list; RunInvokes erases them. FinishComponent passes all with an empty name, and then the name
// is not compared.
void World::CancelInvokes(const Component& target, std::string_view name, bool all) {
  for (auto& e : invokes_) {
    if (e.target == &target && (all || e.name == name)) e.cancelled = true;
  }
}

bool World::HasInvoke(const Component& target, std::string_view name, bool any) const {
  for (const auto& e : invokes_) {
    if (!e.cancelled && e.target == &target && (any || e.name == name)) return true;
  }
  return false;
}

void World::RunInvokes() {
  if (invokes_.empty()) return;
  double now = clock_.frameTimeExact() + kDueTolerance;
  std::size_t count = invokes_.size();  // invokes made by the handlers start being checked next frame
  bool anyCancelled = false;
  for (std::size_t i = 0; i < count; ++i) {
    InvokeEntry& e = invokes_[i];
    if (e.cancelled) {
      anyCancelled = true;
      continue;
    }
    // The generation goes first: if it differs the target may be freed, and the second test, which
    // reads the target, is not reached.
    if (e.slot->generation.load(std::memory_order_relaxed) != e.generation || e.target->destroyed()) {
      e.cancelled = true;
      anyCancelled = true;
      continue;
    }
    if (e.due > now) continue;
    Component* target = e.target;
    if (e.rate > 0.0f) {
      // Counted from the old due time, not from now, so late frames add no drift: due at 1.0 with
      // rate 0.5 and run at 1.1, it is next due at 1.5. An entry runs at most once per frame, so
      // after a long frame it catches up one call at a time.
      e.due += e.rate;
    } else {
      e.cancelled = true;
      anyCancelled = true;
    }
    // The handler may append invokes, moving the entries; copy what is needed first.
    std::string name = invokes_[i].name;
    if (!target->HandlesMessage(name)) {
      log_.Warning("Invoke: " + target->name() + " has no handler named " + name);
      invokes_[i].cancelled = true;
      anyCancelled = true;
      continue;
    }
    target->ReceiveMessage(name);
  }
  if (anyCancelled) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace engine
