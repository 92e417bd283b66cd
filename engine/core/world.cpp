/*
 * Runs a world frame by frame and keeps its current-world pointer, posted functions, engine
 * systems, statics and scene records. Step enters a Scope, drains the posts, gives new components
 * their first frame, then alternates component hooks, systems and routines before the sweep and a
 * pending scene load. The walks allow for changes made by the code they call: systems added or
 * removed meanwhile are parked or marked until no walk is open. Scene changes raise
 * structureVersion_, and RunHooks rebuilds an object list when that number has moved.
 */
#include "engine/core/world.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/core/check.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"

namespace engine {

namespace {

// One pointer per thread: a new thread starts with null, so World::Current aborts there until a
// Scope is opened on that thread.
thread_local World* tCurrent = nullptr;

const char* HookName(void (Component::*hook)()) {
  if (hook == &Component::OnUpdate) return "OnUpdate";
  if (hook == &Component::OnPhysicsStep) return "OnPhysicsStep";
  if (hook == &Component::OnLateUpdate) return "OnLateUpdate";
  return "a hook";
}

DeviceConfig DeviceConfigOf(const WorldConfig& c) {
  DeviceConfig d;
  d.dataDir = c.dataDir;
  d.systemLanguage = c.systemLanguage;
  d.applicationId = c.applicationId;
  d.screenSize = c.screenSize;
  d.uniqueIdentifier = c.uniqueIdentifier;
  d.timeZoneOffsetMinutes = c.timeZoneOffsetMinutes;
  return d;
}

// An empty dataDir gives an empty path. A folder that cannot be created is only logged, and the
// path is returned all the same.
std::filesystem::path PrefsFileOf(const WorldConfig& c, Log& log) {
  if (c.dataDir.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(c.dataDir, ec);
  if (ec) log.Warning("Cannot create the data folder " + c.dataDir.string() + ": " + ec.message());
  return c.dataDir / Prefs::kFileName;
}

}  // namespace

// Members are initialised in their order in the class, so config_ and log_ exist before the device
// and preferences that take them. Handles count from 1: the persistent scene gets 1, the templates
// 2 and the first active scene 3, which leaves 0 for no scene.
World::World(WorldConfig config)
    : config_(std::move(config)),
      log_(config_.name),
      random_(config_.seed),
      device_(std::make_unique<Device>(DeviceConfigOf(config_), log_)),
      prefs_(std::make_unique<Prefs>(PrefsFileOf(config_, log_), log_)),
      scenes_(*this),
      templates_(*this),
      routines_(*this) {
  persistentScene_ = CreateScene("DontDestroyOnLoad", -1, SceneKind::Persistent);
  templateScene_ = CreateScene("Templates", -1, SceneKind::Templates);
  activeScene_ = CreateScene("", -1, SceneKind::Normal);
}

World::~World() {
  // Code run during teardown, such as OnDestroyed hooks, finds this world through Current. Objects
  // go first, while the statics and services they may use still exist.
  Scope scope(*this);
  DestroyAllObjects();
  routines_.StopAll();
  invokes_.clear();
  delayedDestroys_.clear();
  statics_.clear();
  while (!services_.empty()) services_.pop_back();
  // Comes last, so that preferences changed by hooks or by service destructors are written too.
  if (prefs_->dirty()) prefs_->Save();
}

World& World::Current() {
  if (tCurrent == nullptr) {
    // A programmer error: engine calls need a world (World::Step or a World::Scope sets it).
    std::fprintf(stderr, "engine: no current world on this thread\n");
    std::abort();
  }
  return *tCurrent;
}

World* World::CurrentOrNull() {
  return tCurrent;
}

// Scopes nest: opening B inside A remembers A and closing B brings it back, so they must close in
// reverse order on the thread that opened them.
World::Scope::Scope(World& world) : previous_(tCurrent) {
  tCurrent = &world;
}
World::Scope::~Scope() {
  tCurrent = previous_;
}

void World::Post(std::function<void()> fn) {
  // An empty std::function would throw when called, so it is dropped here.
  if (!fn) return;
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(fn));
}

void World::DrainPosted() {
  {
    std::lock_guard lock(postMutex_);
    if (posted_.empty()) return;
    // Swapping keeps both buffers' capacity, so a steady stream of posts allocates nothing here.
    running_.swap(posted_);
  }
  // Runs with the mutex released, so a posted function may itself call Post without deadlocking.
  // What it posts lands in posted_ and waits for the next drain.
  for (auto& fn : running_) detail::Guarded(*this, "a posted function", nullptr, fn);
  running_.clear();
}

void World::RunPosted() {
  BRONTEL_CHECK_OR_RETURN(!stepping_, , "World::RunPosted runs between frames");
  Scope scope(*this);
  DrainPosted();
}

void World::Step(float dt) {
  Scope scope(*this);  // a failed check below logs to this world
  BRONTEL_CHECK_OR_RETURN(!stepping_, , "World::Step is not reentrant");
  stepping_ = true;
  clock_.BeginFrame(dt);
  DrainPosted();

  // Must precede the hook walks below: RunHooks passes over components whose started_ is not yet
  // set.
  RunFirstFrames();

  while (clock_.NextFixedStep()) {
    RunHooks(&Component::OnPhysicsStep, detail::kHookPhysicsStep);
    // The phase has no effect here, because RunSystems ignores it when fixed is true.
    RunSystems(FramePhase::BeforeUpdate, true, clock_.fixedDeltaTime());
    routines_.ResumeAfterPhysicsStep();
  }
  clock_.EndFixedSteps();

  // Read once, so the systems of all four phases get the same value whatever a hook does to the
  // clock in between.
  float frameDt = clock_.deltaTime();
  RunSystems(FramePhase::BeforeUpdate, false, frameDt);
  RunHooks(&Component::OnUpdate, detail::kHookUpdate);
  routines_.ResumeFrame();
  RunInvokes();
  RunSystems(FramePhase::AfterUpdate, false, frameDt);
  RunHooks(&Component::OnLateUpdate, detail::kHookLateUpdate);
  RunSystems(FramePhase::AfterLateUpdate, false, frameDt);

  routines_.ResumeEndOfFrame();
  RunSystems(FramePhase::EndOfFrame, false, frameDt);
  RunDelayedDestroys();
  Sweep();
  scenes_.RunPendingLoad();
  CompactSystems();
  stepping_ = false;
}

void World::RunHooks(void (Component::*hook)(), unsigned char bit) {
  // The objects with a component overriding the hook, in creation order, found again only when objects or
  // components were made or removed since. What a hook makes is not walked: its components have not had
  // their first frame, so the walk over all objects would pass them over too.
  HookList& list = hookLists_[bit == detail::kHookPhysicsStep ? 0 : bit == detail::kHookUpdate ? 1 : 2];
  // An object made in OnUpdate raises the version, so the OnLateUpdate list is rebuilt with it.
  // Its components still wait, as started_ stays false until the next frame's RunFirstFrames.
  if (!list.built || list.version != structureVersion_) {
    list.objects.clear();
    for (const auto& owned : objects_) {
      if ((owned->hooks_ & bit) != 0) list.objects.push_back(owned.get());
    }
    list.version = structureVersion_;
    list.built = true;
  }
  // Indexes, not iterators, and the list stays as it is during the walk: nothing rebuilds it before the
  // next call. Components whose types do not override the hook are passed over without a call.
  for (std::size_t i = 0; i < list.objects.size(); ++i) {
    GameObject* go = list.objects[i];
    // Checked at the moment of the call, since an earlier hook in this walk may have deactivated
    // or destroyed the object.
    if (!go->live_ || go->destroying_) continue;
    for (std::size_t j = 0; j < go->components_.size(); ++j) {
      Component* c = go->components_[j].get();
      if ((c->hooks_ & bit) == 0 || !c->live_ || !c->started_ || c->destroying_) continue;
      detail::Guarded(*this, HookName(hook), c, [c, hook] { (c->*hook)(); });
      // The hook may have deactivated its own object; the remaining components then get no call.
      if (!go->live_) break;
    }
  }
}

void World::RunFirstFrames() {
  // Components woken by an OnFirstFrame get theirs in the same frame.
  constexpr int kMaxRounds = 1000;
  for (int round = 0; firstFramePending_; ++round) {
    // Rounds 0 to 999 run. At the cap firstFramePending_ is still true, so the next frame takes up
    // the rest.
    if (round == kMaxRounds) {
      log_.Error("OnFirstFrame keeps waking new components; the rest wait for the next frame");
      break;
    }
    // Cleared before the walk, not after, so that a component woken during it can set the flag
    // again and get another round.
    firstFramePending_ = false;
    // An OnFirstFrame may create objects and make objects_ reallocate, so the walk goes by index
    // and reads the size anew. The game objects themselves are held by pointer and do not move.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
      GameObject* go = objects_[i].get();
      if (!go->live_ || go->destroying_) continue;
      for (std::size_t j = 0; j < go->components_.size(); ++j) {
        Component* c = go->components_[j].get();
        if (!c->live_ || c->started_ || c->destroying_) continue;
        // Set before the call, so a hook that throws is not given a second first frame.
        c->started_ = true;
        detail::Guarded(*this, "OnFirstFrame", c, [c] { c->OnFirstFrame(); });
        if (!go->live_) break;
      }
    }
  }
}

// During a walk the entry is parked in addedSystems_, because growing systems_ could move the
// function that is running. It first runs in a RunSystems call after that walk.
int World::AddFixedStepSystem(std::function<void(float)> system) {
  int id = nextSystemId_++;
  (systemsWalking_ > 0 ? addedSystems_ : systems_)
      .push_back({id, FramePhase::BeforeUpdate, true, std::move(system)});
  return id;
}

int World::AddFrameSystem(FramePhase phase, std::function<void(float)> system) {
  int id = nextSystemId_++;
  (systemsWalking_ > 0 ? addedSystems_ : systems_).push_back({id, phase, false, std::move(system)});
  return id;
}

// A parked system is erased at once, since addedSystems_ is never walked while calling systems.
// One in systems_ gets id 0, which no real system has because ids start at 1.
void World::RemoveSystem(int id) {
  std::erase_if(addedSystems_, [id](const System& s) { return s.id == id; });
  for (auto& s : systems_) {
    if (s.id == id) {
      // Removed from the list only when nothing walks it.
      s.id = 0;
      s.fn = nullptr;
      systemsRemoved_ = true;
    }
  }
  if (systemsWalking_ == 0) CompactSystems();
}

void World::CompactSystems() {
  // The counter covers nested walks: an inner RunSystems that ends leaves the list alone until the
  // outermost one is done.
  if (systemsWalking_ != 0) return;
  if (systemsRemoved_) {
    std::erase_if(systems_, [](const System& s) { return s.id == 0; });
    systemsRemoved_ = false;
  }
  if (!addedSystems_.empty()) {
    for (auto& s : addedSystems_) systems_.push_back(std::move(s));
    addedSystems_.clear();
  }
}

void World::RunSystems(FramePhase phase, bool fixed, float dt) {
  ++systemsWalking_;
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    // Fixed systems match on the flag alone, frame systems on the flag and the phase. Matching
    // systems run in the order they were added.
    if (systems_[i].id == 0 || systems_[i].fixed != fixed || (!fixed && systems_[i].phase != phase)) continue;
    // A copy would allocate; the entry stays in place because removal only marks it.
    detail::Guarded(*this, "an engine system", nullptr, [&] { systems_[i].fn(dt); });
  }
  --systemsWalking_;
  CompactSystems();
}

World::StaticBox* World::FindStatic(const void* key) const {
  auto it = statics_.find(key);
  return it == statics_.end() ? nullptr : it->second.get();
}

World::StaticBox& World::AddStatic(const void* key, std::unique_ptr<StaticBox> box) {
  auto& slot = statics_[key];
  // The first box for a key stays and a later one is discarded. The returned reference survives
  // growth of the map, as the box lives on the heap.
  if (!slot) slot = std::move(box);
  return *slot;
}

// Scenes.

int World::CreateScene(std::string name, int buildIndex, SceneKind kind) {
  // Handles are not reused, so an old one finds no record instead of a newer scene.
  int handle = nextSceneHandle_++;
  sceneRecords_.push_back({handle, std::move(name), buildIndex, kind});
  StructureChanged();
  return handle;
}

// The pointer holds only until sceneRecords_ next changes.
const World::SceneRecord* World::FindScene(int handle) const {
  for (const auto& r : sceneRecords_) {
    if (r.handle == handle) return &r;
  }
  return nullptr;
}

bool World::SceneIsLive(int handle) const {
  // Answers for the two usual scenes without a search; other handles need a record that is not the
  // templates' one, so a removed scene is not live.
  if (handle == activeScene_ || handle == persistentScene_) return true;
  const SceneRecord* r = FindScene(handle);
  return r != nullptr && r->kind != SceneKind::Templates;
}

// Activity is not considered: an inactive object still counts as loaded.
bool World::IsLoadedObject(const GameObject& object) const {
  return !object.destroying_ && SceneIsLive(object.sceneHandle_);
}

Scene World::SceneOf(int handle) const {
  const SceneRecord* r = FindScene(handle);
  if (r == nullptr) return {};
  return {r->handle, r->name, r->buildIndex};
}

Scene World::activeScene() const {
  return SceneOf(activeScene_);
}
Scene World::persistentScene() const {
  return SceneOf(persistentScene_);
}

// Usually takes two rounds, one that destroys the objects and one that finds none left.
void World::DestroyScene(int handle) {
  // OnDestroyed hooks may make objects in the dying scene; they go with it.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (auto& go : objects_) {
      if (go->sceneHandle_ == handle && !go->destroying_) {
        MarkDestroyed(*go);
        any = true;
      }
    }
    if (!any) break;
    Sweep();
  }
  // The record goes after the sweeps, so OnDestroyed hooks can still look up their scene.
  std::erase_if(sceneRecords_, [handle](const SceneRecord& r) { return r.handle == handle; });
  StructureChanged();
}

// Searches the current world, and handles start at 1 in every world, so call it within the scope
// of the world the scene came from.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  World::Current().ForEachObject([&](GameObject& go) {
    if (go.transform().parent() == nullptr && go.scene().handle == handle) roots.push_back(&go);
    return true;
  });
  return roots;
}

void World::ForEachObject(const std::function<bool(GameObject&)>& visit) const {
  // By index, so `visit` may create objects; those appended to the list are visited too.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* go = objects_[i].get();
    if (!IsLoadedObject(*go)) continue;
    if (!visit(*go)) return;
  }
}

std::size_t World::objectCount() const {
  std::size_t n = 0;
  for (const auto& go : objects_) {
    if (IsLoadedObject(*go)) ++n;
  }
  return n;
}

namespace detail {

// Call only from inside a catch handler: the bare throw picks up the exception being handled, and
// with none it would end the process. A component named Tank gives "Exception in OnUpdate of Tank:
// " and the message.
void ReportException(World& world, const char* where, const Component* component) {
  std::string what = "an unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string who =
      component != nullptr && component->gameObject_ != nullptr ? " of " + component->name() : "";
  world.log().Error(std::string("Exception in ") + where + who + ": " + what);
}

}  // namespace detail

// The math layer declares the static random source; it is the current world's.
Random& Random::Current() {
  return World::Current().random();
}

}  // namespace engine
