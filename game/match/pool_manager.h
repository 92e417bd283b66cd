#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace brontel {

class Pool;

// One pending timed return: the copy and after how many seconds of scene time it goes back.
struct PoolTimeObject {
  engine::Ref<engine::GameObject> instance;
  float time = 0.0f;
};

// The pool of one template: copies handed out (`active`, in hand-out order) and copies ready for reuse
// (`inactive`, the one given back longest ago first). The pool's object owns every copy.
class Pool : public engine::ComponentOf<Pool> {
 public:
  engine::Ref<engine::GameObject> templateObject;
  int preLoad = 0;
  bool limit = false;
  int maxCount = 0;
  std::vector<engine::Ref<engine::GameObject>> active;
  std::vector<engine::Ref<engine::GameObject>> inactive;

  int totalCount() const { return static_cast<int>(active.size() + inactive.size()); }

  // Hands out one copy placed at position/rotation ("OnSpawn"); nullptr when a limited pool is full.
  engine::GameObject* Spawn(const engine::Vector3& position, const engine::Quaternion& rotation);
  // Hands out a homing shell: the copy's Bullet gets the target point, then "AutoFire" instead of "OnSpawn".
  engine::GameObject* Spawn3(const engine::Vector3& position, const engine::Quaternion& rotation,
                             const engine::Vector3& target);
  // Immediate return ("OnDespawn" while still on, then switched off); an unknown copy is logged and ignored.
  void Despawn(engine::GameObject* instance);
  // Timed return after `time` seconds of scene time, run by this pool's object.
  void Despawn(engine::GameObject* instance, float time);

  // Registers this pool and makes its `preLoad` copies; does nothing without a template.
  void Initialize();
  void PreLoad();
  // Appends the copy's number (totalCount + 1, at least three digits) to its name.
  void Rename(engine::GameObject& copy) const;
  engine::Routine<> DespawnInTime(PoolTimeObject entry);

  bool Holds(const engine::GameObject* instance) const;

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  static void SetHomingTarget(engine::GameObject& copy, const engine::Vector3& target);
  engine::GameObject* TakeCopy(const engine::Vector3& position, const engine::Quaternion& rotation);
};

// The registry of a scene's pools: at most one pool per template, found or created on demand. Every operation
// is static and works on the current world's registry, which the destruction of a PoolManager empties.
class PoolManager : public engine::ComponentOf<PoolManager> {
 public:
  struct Entry {
    const engine::GameObject* templateObject;
    engine::Ref<Pool> pool;
  };
  static engine::WorldStatic<std::vector<Entry>> Pools;

  // Template: a prefab (engine::Templates::Prefab) or any object to copy.
  static engine::GameObject* Spawn(engine::GameObject* templateObject, const engine::Vector3& position,
                                   const engine::Quaternion& rotation);
  static engine::GameObject* Spawn3(engine::GameObject* templateObject, const engine::Vector3& position,
                                    const engine::Quaternion& rotation, const engine::Vector3& target);
  // time > 0: timed return after `time` seconds; otherwise at once.
  static void Despawn(engine::GameObject* instance, float time = 0.0f);
  static Pool* GetPool(engine::GameObject* instance);
  static void CreatePool(engine::GameObject* templateObject, int preLoad, bool limit, int maxCount);
  static void Add(Pool& pool);
  // The pool registered for a template, or nullptr.
  static Pool* Find(const engine::GameObject* templateObject);

  void OnDestroyed() override;
};

}  // namespace brontel
