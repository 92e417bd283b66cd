/*
 * Hands out and retires the identities behind weak references, and forwards instantiate and
 * destroy requests to a world. Constructing an Object takes a slot and its current generation;
 * retiring the slot raises the generation, so a Ref holding the old number reads empty.
 * NoteClonedRef and ForgetClonedRef work on this thread's tCloneInProgress, which must be set
 * first because neither checks it. Creation goes to World::Current(), destruction to the world the
 * target belongs to.
 */
#include "engine/core/object.h"

#include <mutex>
#include <vector>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
namespace detail {
namespace {

// The identity table is process-wide and never freed: weak references held anywhere (even past their world)
// can always read their slot.
struct SlotTable {
  static constexpr std::size_t kChunk = 4096;
  std::mutex mutex;
  std::vector<ObjectSlot*> chunks;
  // Starts full, so the first request allocates a chunk before chunks.back() is read.
  std::size_t usedInLastChunk = kChunk;
  ObjectSlot* freeList = nullptr;
};

// The table is deliberately never deleted, so objects destroyed during static teardown can still
// release their slots.
SlotTable& Table() {
  static SlotTable* table = new SlotTable;
  return *table;
}

}  // namespace

ObjectSlot* AcquireSlot(std::uint32_t& generation) {
  SlotTable& t = Table();
  std::lock_guard lock(t.mutex);
  ObjectSlot* slot = t.freeList;
  if (slot != nullptr) {
    t.freeList = slot->nextFree;
    slot->nextFree = nullptr;
  } else {
    // The 4097th fresh slot opens a second chunk. Growing the vector moves only the chunk
    // pointers, so slot addresses held by refs stay valid.
    if (t.usedInLastChunk == SlotTable::kChunk) {
      t.chunks.push_back(new ObjectSlot[SlotTable::kChunk]);
      t.usedInLastChunk = 0;
    }
    slot = &t.chunks.back()[t.usedInLastChunk++];
  }
  generation = slot->generation.load(std::memory_order_relaxed);
  return slot;
}

void ReleaseSlot(ObjectSlot* slot) {
  // Raised before the slot joins the free list, so its next owner reads the new number: a ref that
  // stored 5 finds 6 and reads empty.
  std::uint32_t next = slot->generation.load(std::memory_order_relaxed) + 1;
  if (next == 0) next = 1;  // generation 0 is never handed out, so an empty Ref never matches
  slot->generation.store(next, std::memory_order_relaxed);
  SlotTable& t = Table();
  std::lock_guard lock(t.mutex);
  slot->nextFree = t.freeList;
  t.freeList = slot;
}

thread_local CloneMap* tCloneInProgress = nullptr;

void NoteClonedRef(void* ref, RefRemapFn remap) {
  tCloneInProgress->refs.push_back({ref, remap});
}

void ForgetClonedRef(void* ref) {
  auto& refs = tCloneInProgress->refs;
  // Newest first, so an address noted twice loses its latest entry. Without this the list would
  // keep pointing at a dead Ref; one that was never noted matches nothing.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    if (it->ref == ref) {
      it->ref = nullptr;
      return;
    }
  }
}

Object* MapClone(const CloneMap& map, const Object* original) {
  return map.Find(original);
}

void VisitComponents(bool includeInactive, ComponentVisitor visitor, void* context) {
  World& world = World::Current();
  // Indexed with the size reread each turn, so growth of the list during a visit invalidates no
  // iterator.
  for (std::size_t i = 0; i < world.objects_.size(); ++i) {
    GameObject* go = world.objects_[i].get();
    if (!world.IsLoadedObject(*go)) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (std::size_t j = 0; j < go->componentCount(); ++j) {
      Component* c = go->GetComponentAt(j);
      if (c->destroyed()) continue;
      if (!includeInactive && !c->isActiveAndEnabled()) continue;
      if (!visitor(c, context)) return;
    }
  }
}

}  // namespace detail

Object::Object() {
  slot_ = detail::AcquireSlot(generation_);
}

// Sharing the source's slot would make both destructors release it.
Object::Object(const Object&) : Object() {}

Object::~Object() {
  if (slot_ != nullptr) detail::ReleaseSlot(slot_);
}

void Object::Invalidate() {
  if (slot_ != nullptr) {
    detail::ReleaseSlot(slot_);
    // Makes alive() false and keeps the destructor from putting the slot on the free list twice.
    slot_ = nullptr;
  }
}

GameObject* Object::Instantiate(const std::string& templateName) {
  World& world = World::Current();
  return world.templates().Build(templateName, nullptr);
}

GameObject* Object::Instantiate(const std::string& templateName, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
  World& world = World::Current();
  // Stays open until return, so building and placing both fall inside the batch.
  World::CreationBatch batch(world);
  GameObject* go = world.templates().Build(templateName, parent);
  if (go != nullptr) go->transform().SetPositionAndRotation(position, rotation);
  return go;
}

GameObject* Object::Instantiate(const GameObject* original) {
  if (original == nullptr) return nullptr;
  return World::Current().Instantiate(*original, nullptr);
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
  if (original == nullptr) return nullptr;
  return World::Current().Instantiate(*original, parent);
}

GameObject* Object::Instantiate(const GameObject* original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
  if (original == nullptr) return nullptr;
  return World::Current().Instantiate(*original, parent, &position, &rotation);
}

void Object::Destroy(GameObject* object, float delay) {
  if (object != nullptr) object->world().Destroy(*object, delay);
}

void Object::Destroy(Component* component, float delay) {
  if (component != nullptr) component->world().Destroy(*component, delay);
}

void Object::DontDestroyOnLoad(GameObject* object) {
  if (object != nullptr) object->world().DontDestroyOnLoad(*object);
}

}  // namespace engine
