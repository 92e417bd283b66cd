#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/math/vector2.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"

namespace engine {

class Component;
class GameObject;
class Transform;

struct WorldConfig {
  std::string name = "world";
  std::filesystem::path dataDir;  // the device's data folder; empty keeps nothing on disk
  std::uint64_t seed = 0x5eed;
  Vector2 screenSize{1280, 720};
  int systemLanguage = 10;
  std::string applicationId = "com.brontel.tank";
  std::string uniqueIdentifier;              // empty: made once and kept in dataDir
  std::optional<int> timeZoneOffsetMinutes;  // empty: the host's offset
};

// Points of the frame where engine systems run (see World::Step).
enum class FramePhase { BeforeUpdate, AfterUpdate, AfterLateUpdate, EndOfFrame };

// One simulated device: its scenes and objects, clock, preferences, device identity, log, random source and
// the services that systems and service clients hang on it. Stepped frame by frame; several worlds may live
// side by side in one process, each with its own statics (WorldStatic).
class World {
 public:
  explicit World(WorldConfig config = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // Destroys the scene objects (OnDisabled, OnDestroyed), the world statics, then the services in reverse
  // order of setting; saves the preferences.
  ~World();

  // One frame. The order, written down once:
  //  1. clock advanced; functions posted from other threads run;
  //     (objects created since the last frame had OnCreated and OnEnabled when they were created)
  //  2. OnFirstFrame of enabled components that have not had it (also those created by it);
  //  3. fixed steps of fixedDeltaTime each, as many as scene time has room for: OnPhysicsStep of all, the
  //     fixed-step systems (physics, triggers), then routines waiting for the physics step;
  //  4. BeforeUpdate systems; OnUpdate of all; routines due (next frame, timed waits, WaitUntil, yields);
  //     invokes due; AfterUpdate systems (animation); OnLateUpdate of all; AfterLateUpdate systems;
  //  5. end of frame: routines waiting for it; EndOfFrame systems; due delayed destroys; the sweep of
  //     destroyed objects and components (OnDisabled, OnDestroyed, removed); a pending scene load.
  // Objects run in creation order and their components in the order they were added. A component runs
  // OnUpdate, OnPhysicsStep and OnLateUpdate only after its OnFirstFrame, so objects created during a frame
  // start on the next one. Nothing is removed from a list while it is being walked.
  void Step(float dt);

  // The world being stepped (or set by a Scope) on this thread.
  static World& Current();
  static World* CurrentOrNull();

  class Scope {
   public:
    explicit Scope(World& world);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* previous_;
  };

  // Thread-safe: `fn` runs on the world's main thread, inside its scope, at the start of the next frame.
  void Post(std::function<void()> fn);
  // Runs the functions posted so far, between frames (not inside Step): a driver that waits for another
  // thread's replies hands them over at a point of its own choosing instead of at whichever frame they land.
  void RunPosted();

  const std::string& name() const { return config_.name; }
  const WorldConfig& config() const { return config_; }
  Clock& time() { return clock_; }
  const Clock& time() const { return clock_; }
  Prefs& prefs() { return *prefs_; }
  Device& device() { return *device_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  Templates& templates() { return templates_; }
  Resources& resources() { return resources_; }
  RoutineScheduler& routines() { return routines_; }

  // Per-world services by type, owned by the world.
  template <class T>
  T* Get() const {
    for (const auto& s : services_) {
      if (s.key == Key<T>()) return static_cast<T*>(s.object.get());
    }
    return nullptr;
  }
  template <class T>
  T& Set(std::unique_ptr<T> service) {
    T* raw = service.get();
    for (auto& s : services_) {
      if (s.key == Key<T>()) {
        s.object = Erase(std::move(service));
        return *raw;
      }
    }
    services_.push_back({Key<T>(), Erase(std::move(service))});
    return *raw;
  }
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    return Set(std::make_unique<T>(std::forward<Args>(args)...));
  }

  // Engine systems: fixed-step systems run after every OnPhysicsStep of a step, frame systems at their phase.
  // Both get the step's (scaled) delta time. Returns an id for RemoveSystem.
  int AddFixedStepSystem(std::function<void(float)> system);
  int AddFrameSystem(FramePhase phase, std::function<void(float)> system);
  void RemoveSystem(int id);

  // Objects.
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Objects created while a batch is open wake together (OnCreated, OnEnabled) when the outermost batch
  // closes: builders set fields first, as a scene file would. Scene and template builders run in one.
  void BeginCreationBatch();
  void EndCreationBatch();
  class CreationBatch {
   public:
    explicit CreationBatch(World& world) : world_(world) { world_.BeginCreationBatch(); }
    ~CreationBatch() { world_.EndCreationBatch(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    World& world_;
  };
  // Deep copy (see Object::Instantiate); placed before the copies wake when a position and rotation are
  // given.
  GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3* position = nullptr,
                          const Quaternion* rotation = nullptr);
  // Spare copies, made ahead of need: they are kept with the templates, never awake, and the next
  // Instantiate of the same original (or Object::Instantiate of the same template name) hands one out as its
  // copy, which then joins its scene and wakes as a fresh copy would: last in creation order, hooks at that
  // moment. A match keeps spares of what it makes in bursts, so a burst need not allocate. Tops the stock up
  // to `count`; making spares runs no hook and changes nothing in the scenes.
  void KeepSpareCopies(const GameObject& original, int count);
  void KeepSpareBuilds(const std::string& templateName, int count);
  std::size_t spareCount(const GameObject& original) const;
  std::size_t spareCount(std::string_view templateName) const;
  void Destroy(GameObject& object, float delay);
  void Destroy(Component& component, float delay);
  void DontDestroyOnLoad(GameObject& object);
  std::size_t objectCount() const;  // live objects of the loaded scenes
  // Changes whenever what a search of all objects finds may have changed: objects or components made or
  // destroyed, objects moved between scenes, scenes loaded or unloaded (not their activity). A list found
  // once stays the list a new search would find while it does not change.
  std::uint64_t structureVersion() const { return structureVersion_; }

  Scene activeScene() const;
  Scene persistentScene() const;
  Scene SceneOf(int handle) const;
  // Calls `visit` for each object of the loaded scenes in creation order (no template copies), including
  // inactive ones; it returns false to stop.
  void ForEachObject(const std::function<bool(GameObject&)>& visit) const;

  // Per-world storage of WorldStatic values, keyed by the static's address.
  struct StaticBox {
    virtual ~StaticBox() = default;
  };
  StaticBox* FindStatic(const void* key) const;
  StaticBox& AddStatic(const void* key, std::unique_ptr<StaticBox> box);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class Templates;
  friend class RoutineScheduler;
  friend void detail::VisitComponents(bool, detail::ComponentVisitor, void*);

  struct ServiceSlot {
    const void* key;
    std::unique_ptr<void, void (*)(void*)> object;
  };
  template <class T>
  static const void* Key() {
    static const char key = 0;
    return &key;
  }
  template <class T>
  static std::unique_ptr<void, void (*)(void*)> Erase(std::unique_ptr<T> p) {
    return {p.release(), [](void* v) { delete static_cast<T*>(v); }};
  }

  enum class SceneKind { Normal, Persistent, Templates };
  struct SceneRecord {
    int handle;
    std::string name;
    int buildIndex;
    SceneKind kind;
  };
  struct System {
    int id;
    FramePhase phase;
    bool fixed;
    std::function<void(float)> fn;
  };
  struct DelayedDestroy {
    Object* target;  // checked through the slot before use
    const detail::ObjectSlot* slot;
    std::uint32_t generation;
    bool isComponent;
    double due;
  };
  struct InvokeEntry {
    Component* target;
    const detail::ObjectSlot* slot;
    std::uint32_t generation;
    std::string name;
    double due;
    float rate;  // <= 0: once
    bool cancelled;
  };

  const SceneRecord* FindScene(int handle) const;
  bool SceneIsLive(int handle) const;
  void RunHooks(void (Component::*hook)(), unsigned char bit);
  void RunFirstFrames();
  void RunSystems(FramePhase phase, bool fixed, float dt);
  void RunInvokes();
  void RunDelayedDestroys();
  void DrainPosted();
  void Sweep();
  void DestroyScene(int handle);
  int CreateScene(std::string name, int buildIndex, SceneKind kind);
  GameObject* NewObject(std::string name, int sceneHandle);
  void Wake(GameObject& object);
  // Lifecycle transitions (see game_object.cpp).
  void Refresh(GameObject& object);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void MarkDestroyed(GameObject& object);
  void AddInvoke(Component& target, std::string name, float delay, float rate);
  void CancelInvokes(const Component& target, std::string_view name, bool all);
  bool HasInvoke(const Component& target, std::string_view name, bool any) const;
  void DestroyAllObjects();
  // In a loaded scene (not the templates) and not marked for destruction.
  bool IsLoadedObject(const GameObject& object) const;
  bool IsTemplateScene(int handle) const { return handle == templateScene_; }
  GameObject* CopyNode(const GameObject& original, Transform* parent, int sceneHandle, detail::CloneMap& map);
  GameObject* CopyTree(const GameObject& original, Transform* parent, int sceneHandle);
  struct SpareStock {
    Ref<GameObject> original;  // a prefab; or none, for the builds of a named template
    std::string templateName;
    std::vector<Ref<GameObject>> copies;
  };
  SpareStock* FindSpares(const GameObject* original, std::string_view templateName);
  const SpareStock* FindSpares(const GameObject* original, std::string_view templateName) const;
  SpareStock& SparesFor(const GameObject* original, std::string_view templateName);
  void DropSpares(std::string_view templateName);
  // Hands out a spare of the stock, if one is left, under `parent` (or at the root of `sceneHandle`).
  GameObject* TakeSpare(SpareStock* stock, Transform* parent, int sceneHandle);
  void AdoptSpare(GameObject& object, int sceneHandle);
  void MarkSubtree(GameObject& object);
  void FinishComponent(Component& component);
  void CompactSystems();
  void StructureChanged() { ++structureVersion_; }

  WorldConfig config_;
  Log log_;
  Clock clock_;
  Random random_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Prefs> prefs_;
  Resources resources_;
  SceneManager scenes_;
  Templates templates_;
  RoutineScheduler routines_;

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<std::unique_ptr<GameObject>> dead_;     // swept objects, freed at the end of a sweep
  std::vector<SceneRecord> sceneRecords_;
  int activeScene_ = 0;
  int persistentScene_ = 0;
  int templateScene_ = 0;
  int nextSceneHandle_ = 1;
  int batchDepth_ = 0;
  std::uint64_t structureVersion_ = 0;
  int creationScene_ = 0;  // when set, objects made without a parent go there (template builds)
  int systemsWalking_ = 0;
  bool systemsRemoved_ = false;
  std::vector<GameObject*> batch_;
  std::vector<SpareStock> spares_;
  struct HookList {
    std::vector<GameObject*> objects;
    std::uint64_t version = 0;
    bool built = false;
  };
  HookList hookLists_[3];  // OnPhysicsStep, OnUpdate, OnLateUpdate
  bool firstFramePending_ = false;
  bool destroyPending_ = false;
  bool stepping_ = false;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<InvokeEntry> invokes_;
  std::vector<System> systems_;
  std::vector<System> addedSystems_;  // added while systems_ is walked; joined after the walk
  int nextSystemId_ = 1;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;

  std::unordered_map<const void*, std::unique_ptr<StaticBox>> statics_;
  std::vector<ServiceSlot> services_;
};

// A static whose value lives in the current world, so two worlds never share it. Declare it as a static
// member (`static engine::WorldStatic<engine::Ref<GameManager>> instance;`) and use it like the value.
// Each world starts with a value-initialised T.
template <class T>
class WorldStatic {
 public:
  WorldStatic() = default;
  WorldStatic(const WorldStatic&) = delete;
  WorldStatic& operator=(const WorldStatic&) = delete;

  T& get() const { return In(World::Current()); }
  T& In(World& world) const {
    if (World::StaticBox* box = world.FindStatic(this)) return static_cast<Box*>(box)->value;
    return static_cast<Box&>(world.AddStatic(this, std::make_unique<Box>())).value;
  }
  operator T&() const { return get(); }
  template <class U>
  WorldStatic& operator=(U&& value) {
    get() = std::forward<U>(value);
    return *this;
  }
  // Pointer-like values (raw pointers, Ref) forward ->; other values expose their members.
  decltype(auto) operator->() const {
    if constexpr (std::is_pointer_v<T>) {
      return get();
    } else if constexpr (requires(T & t) { t.operator->(); }) {
      return get().operator->();
    } else {
      return &get();
    }
  }
  explicit operator bool() const requires requires(T& t) { static_cast<bool>(t); }
  { return static_cast<bool>(get()); }

 private:
  struct Box : World::StaticBox {
    T value{};
  };
};

}  // namespace engine
