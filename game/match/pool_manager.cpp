/*
 * Hands out reusable copies of template objects so that a shot need not create and destroy one
 * each time. PoolManager finds the Pool for a template in the Pools registry, or makes one on
 * first use. Inside a pool, TakeCopy moves a copy from inactive to active and Despawn moves it
 * back, while broadcast messages tell its components what happened. A copy has to go back through
 * Despawn to be used again, and the two lists must not both hold it.
 */
#include "game/match/pool_manager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "game/match/bullet.h"

namespace brontel {

using engine::Debug;
using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

engine::WorldStatic<std::vector<PoolManager::Entry>> PoolManager::Pools;

namespace {

// The least room a pool's lists are made with: a pool made on first use has no preload to go by.
constexpr int kMinRoom = 64;

void Remove(std::vector<Ref<GameObject>>& list, const GameObject* instance) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == instance; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Has to run before "AutoFire" is sent, so that the components find the target in place. A copy
// without a Bullet is left as it is.
void Pool::SetHomingTarget(GameObject& copy, const Vector3& target) {
  if (Bullet* bullet = copy.GetComponent<Bullet>()) {
    bullet->targetTrPos = target;
    bullet->bTargetBullet = true;
  }
}

// ---- Pool -------------------------------------------------------------------------------------------------

void Pool::OnCreated() {
  Initialize();
}

void Pool::OnDestroyed() {
  active.clear();
  inactive.clear();
  // A pool destroyed on its own leaves the registry; the registry itself is emptied with its manager.
  auto& pools = PoolManager::Pools.get();
  pools.erase(
      std::remove_if(pools.begin(), pools.end(), [&](const PoolManager::Entry& e) { return e.pool == this; }),
      pools.end());
}

// Can run both when the pool wakes and from CreatePool. The call that finds a template and no
// registration does the work. A pool woken with no template returns at once and waits for the next
// call.
void Pool::Initialize() {
  // A pool made by CreatePool inside a scene build wakes after its fields are set: it is in already.
  if (!templateObject || PoolManager::Find(templateObject.get()) == this) return;
  PoolManager::Add(*this);
  PreLoad();
}

void Pool::PreLoad() {
  if (!templateObject) {
    Debug::LogWarning("Prefab in pool empty! No Preload happening. Please check references.");
    return;
  }
  // Room for the pool to grow to twice its preload (or its limit, or a small floor for a pool made on
  // first use) before a list must grow mid-match.
  const std::size_t room = static_cast<std::size_t>(std::max({2 * preLoad, limit ? maxCount : 0, kMinRoom}));
  // A preload of 50 without a limit gives room for 100, a preload of 10 with a limit of 200 gives
  // 200, and no preload gives 64.
  active.reserve(room);
  inactive.reserve(room);
  transform().ReserveChildren(transform().childCount() + room);
  while (totalCount() < preLoad) {
    GameObject* copy = engine::Object::Instantiate(templateObject.get(), Vector3::zero(),
                                                   Quaternion::identity(), &transform());
    if (copy == nullptr) return;
    Rename(*copy);
    // Preloaded copies wait switched off until TakeCopy turns them on.
    copy->SetActive(false);
    inactive.emplace_back(copy);
  }
}

void Pool::Rename(GameObject& copy) const {
  char number[16];
  // Call it before the copy joins a list: with totalCount() at 4 the suffix is 005. The name is a
  // label for the log and the scene, since lookups compare pointers.
  std::snprintf(number, sizeof number, "%03d", totalCount() + 1);
  copy.name += number;
}

// Searches the active list alone. A second Despawn of the same copy is therefore refused, which
// keeps it from entering inactive twice and being handed out to two users.
bool Pool::Holds(const GameObject* instance) const {
  return instance != nullptr && std::any_of(active.begin(), active.end(),
                                            [&](const Ref<GameObject>& r) { return r.get() == instance; });
}

GameObject* Pool::TakeCopy(const Vector3& position, const Quaternion& rotation) {
  GameObject* copy = nullptr;
  // Copies destroyed behind the pool's back (with a carrier, say) read as absent and are dropped.
  while (!inactive.empty() && copy == nullptr) {
    // Taken from the front while Despawn adds at the back, so the copy that has rested longest
    // goes out first.
    copy = inactive.front().get();
    inactive.erase(inactive.begin());
  }
  if (copy == nullptr) {
    // Reached when no idle copy is left. With maxCount 10 and ten active copies the caller gets
    // null and must cope with it.
    if (limit && static_cast<int>(active.size()) >= maxCount) return nullptr;
    if (!templateObject) return nullptr;
    copy = engine::Object::Instantiate(templateObject.get());
    if (copy == nullptr) return nullptr;
    Rename(*copy);
  }
  // Placed before it is switched on, so components that react to activation see the new position
  // and not the last one.
  copy->transform().SetPositionAndRotation(position, rotation);
  if (copy->transform().parent() != &transform()) copy->transform().SetParent(&transform(), true);
  // Listed before activation, so code run by SetActive can already find the copy's pool through
  // GetPool.
  active.emplace_back(copy);
  copy->SetActive(true);
  return copy;
}

GameObject* Pool::Spawn(const Vector3& position, const Quaternion& rotation) {
  GameObject* copy = TakeCopy(position, rotation);
  if (copy != nullptr) copy->BroadcastMessage("OnSpawn");
  return copy;
}

// The copy gets "AutoFire" in place of "OnSpawn", so a component that prepares itself in "OnSpawn"
// alone is not told of this kind of spawn.
GameObject* Pool::Spawn3(const Vector3& position, const Quaternion& rotation, const Vector3& target) {
  GameObject* copy = TakeCopy(position, rotation);
  if (copy == nullptr) return nullptr;
  SetHomingTarget(*copy, target);
  copy->BroadcastMessage("AutoFire");
  return copy;
}

void Pool::Despawn(GameObject* instance) {
  if (!Holds(instance)) {
    Debug::LogWarning("Can't despawn - Instance not found: " +
                      (instance != nullptr ? instance->name : "null") + " in Pool " + gameObject().name);
    return;
  }
  if (instance->transform().parent() != &transform()) instance->transform().SetParent(&transform(), true);
  // The lists change before the message goes out, so a handler of "OnDespawn" that calls Despawn
  // again is turned away by Holds. Switching off comes last, which lets the handlers run on a copy
  // that is still active.
  Remove(active, instance);
  inactive.emplace_back(instance);
  instance->BroadcastMessage("OnDespawn");
  instance->SetActive(false);
}

void Pool::Despawn(GameObject* instance, float time) {
  StartCoroutine(DespawnInTime(PoolTimeObject{instance, time}));
}

engine::Routine<> Pool::DespawnInTime(PoolTimeObject entry) {
  // Checks each frame instead of waiting once, so the routine ends early when it finds the copy
  // destroyed or switched off. Started at 10.0 with a time of 2, it despawns at the first frame
  // from 12.0 on.
  const float deadline = engine::Time::time() + entry.time;
  while (entry.instance && entry.instance->activeInHierarchy() && engine::Time::time() < deadline) {
    co_await engine::NextFrame();
  }
  // The loop has three ways out, so the copy is tested again: just the deadline leaves something
  // to return.
  if (entry.instance && entry.instance->activeInHierarchy()) Despawn(entry.instance.get());
}

// ---- PoolManager ------------------------------------------------------------------------------------------

void PoolManager::OnDestroyed() {
  Pools.get().clear();
}

Pool* PoolManager::Find(const GameObject* templateObject) {
  for (const Entry& e : Pools.get()) {
    // Templates are matched by address, not by name. An entry whose pool has been destroyed is
    // passed over.
    if (e.templateObject == templateObject && e.pool) return e.pool.get();
  }
  return nullptr;
}

void PoolManager::Add(Pool& pool) {
  if (!pool.templateObject) {
    Debug::LogError("Prefab of pool: " + pool.gameObject().name +
                    " is empty! Can't add pool to Pools Dictionary.");
    return;
  }
  // Keeps one live pool per template. With two, copies would be split between them and Find would
  // reach just the first.
  if (Find(pool.templateObject.get()) != nullptr) {
    Debug::LogError("Pool with prefab " + pool.templateObject->name +
                    " has already been added to Pools Dictionary.");
    return;
  }
  Pools.get().push_back(Entry{pool.templateObject.get(), &pool});
}

void PoolManager::CreatePool(GameObject* templateObject, int preLoad, bool limit, int maxCount) {
  if (templateObject == nullptr) return;
  if (Find(templateObject) != nullptr) {
    Debug::LogError("Pool Manager already contains Pool for prefab: " + templateObject->name);
    return;
  }
  GameObject* object = GameObject::Create("Pool " + templateObject->name);
  // The component wakes with no template, so initialisation runs once the fields are in.
  Pool* pool = object->AddComponent<Pool>();
  pool->templateObject = templateObject;
  pool->preLoad = preLoad;
  pool->limit = limit;
  pool->maxCount = maxCount;
  // Needs the fields set above: Initialize registers under templateObject, and PreLoad reads
  // preLoad, limit and maxCount.
  pool->Initialize();
}

GameObject* PoolManager::Spawn(GameObject* templateObject, const Vector3& position,
                               const Quaternion& rotation) {
  if (templateObject == nullptr) return nullptr;
  Pool* pool = Find(templateObject);
  if (pool == nullptr) {
    // A pool made on first use starts empty and has no limit, so it grows by one copy whenever
    // none is idle.
    CreatePool(templateObject, 0, false, 0);
    pool = Find(templateObject);
  }
  return pool != nullptr ? pool->Spawn(position, rotation) : nullptr;
}

GameObject* PoolManager::Spawn3(GameObject* templateObject, const Vector3& position,
                                const Quaternion& rotation, const Vector3& target) {
  if (templateObject == nullptr) return nullptr;
  Pool* pool = Find(templateObject);
  if (pool == nullptr) {
    Debug::Log("Prefab not found in existing pool: " + templateObject->name + " New Pool has been created.");
    CreatePool(templateObject, 0, false, 0);
    pool = Find(templateObject);
  }
  // Null can still come back, for instance from a limited pool that is used up, so callers test
  // the result.
  return pool != nullptr ? pool->Spawn3(position, rotation, target) : nullptr;
}

Pool* PoolManager::GetPool(GameObject* instance) {
  // Looks through the active copies of one pool after another, so the cost grows with the number
  // in use. An idle copy is not found and ends in the error below.
  for (const Entry& e : Pools.get()) {
    if (e.pool && e.pool->Holds(instance)) return e.pool.get();
  }
  Debug::LogError("PoolManager couldn't find Pool for instance: " +
                  (instance != nullptr ? instance->name : "null"));
  return nullptr;
}

void PoolManager::Despawn(GameObject* instance, float time) {
  Pool* pool = GetPool(instance);
  if (pool == nullptr) return;
  // A time of zero or less returns the copy at once, without starting a coroutine.
  if (time > 0.0f) {
    pool->Despawn(instance, time);
  } else {
    pool->Despawn(instance);
  }
}

}  // namespace brontel
