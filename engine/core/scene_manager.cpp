/*
 * Maps scene names and build indices to builder functions and swaps the active scene on request.
 * Load only stores an index into entries_; RunPendingLoad later destroys the old scene, creates
 * and fills the new one, counts the load in loadsDone_ and calls the handlers. LoadAsync waits on
 * that counter, so for a known scene its routine ends after the swap. The static methods forward
 * to the manager of the current world.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace engine {

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
  for (auto& e : entries_) {
    if (e.name == name) {
      // Replacing in place keeps the entry's position, so a load already queued by index still
      // means the same name and runs the new builder.
      e.buildIndex = buildIndex;
      e.builder = std::move(builder);
      return;
    }
  }
  entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::HasScene(const std::string& name) const {
  return IndexOf(name) >= 0;
}

int SceneManager::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Register compares names only, so two entries may share a build index; the one registered first
// is found.
int SceneManager::IndexOf(int buildIndex) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].buildIndex == buildIndex) return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::Load(const std::string& name) {
  int index = IndexOf(name);
  // An unknown name leaves a load queued earlier in place.
  if (index < 0) {
    world_.log().Error("LoadScene: no scene named " + name);
    return;
  }
  pending_ = index;
}

void SceneManager::Load(int buildIndex) {
  int index = IndexOf(buildIndex);
  if (index < 0) {
    world_.log().Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pending_ = index;
}

Routine<> SceneManager::LoadAsync(std::string name) {
  if (IndexOf(name) < 0) {
    Load(name);  // logs the error
    co_return;
  }
  // With 3 loads done, the routine waits for the fourth. Two requests in one frame share that
  // target, so both end with the single load that runs, whichever scene it brings.
  int target = loadsDone_ + 1;
  Load(name);
  co_await WaitUntil([this, target] { return loadsDone_ >= target; });
}

Routine<> SceneManager::LoadAsync(int buildIndex) {
  if (IndexOf(buildIndex) < 0) {
    Load(buildIndex);
    co_return;
  }
  int target = loadsDone_ + 1;
  Load(buildIndex);
  co_await WaitUntil([this, target] { return loadsDone_ >= target; });
}

Scene SceneManager::activeScene() const {
  return world_.activeScene();
}

int SceneManager::AddSceneLoaded(LoadedHandler handler) {
  int id = nextHandlerId_++;
  loadedHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  for (auto& [handlerId, handler] : loadedHandlers_) {
    if (handlerId == id) handler = nullptr;  // removed below, not while the handlers run
  }
  std::erase_if(loadedHandlers_, [id](const auto& h) { return h.first == id; });
}

void SceneManager::RunPendingLoad() {
  if (pending_ < 0) return;
  // Copied, and pending_ cleared, before anything runs: the builder may call Register, which can
  // move entries_, or Load, whose request then stays queued for a later call.
  Entry entry = entries_[static_cast<std::size_t>(pending_)];
  pending_ = -1;

  World::Scope scope(world_);
  world_.DestroyScene(world_.activeScene_);
  world_.activeScene_ = world_.CreateScene(entry.name, entry.buildIndex, World::SceneKind::Normal);
  {
    // The batch closes with this block, so the new objects wake before the load is counted and the
    // handlers run.
    World::CreationBatch batch(world_);
    if (entry.builder) detail::Guarded(world_, "the scene builder", nullptr, entry.builder);
  }
  ++loadsDone_;
  Scene scene = world_.activeScene();
  // A copy: handlers may subscribe or unsubscribe.
  auto handlers = loadedHandlers_;
  // Not a structured binding: clang before 16 cannot capture one in a lambda.
  for (auto& subscription : handlers) {
    auto& handler = subscription.second;
    // AddSceneLoaded takes an empty function as it is, and calling one would throw.
    if (handler) {
      detail::Guarded(world_, "a scene-loaded handler", nullptr,
                      [&] { handler(scene, LoadSceneMode::Single); });
    }
  }
}

void SceneManager::LoadScene(const std::string& name) {
  World::Current().scenes().Load(name);
}
void SceneManager::LoadScene(int buildIndex) {
  World::Current().scenes().Load(buildIndex);
}
Routine<> SceneManager::LoadSceneAsync(std::string name) {
  return World::Current().scenes().LoadAsync(std::move(name));
}
Routine<> SceneManager::LoadSceneAsync(int buildIndex) {
  return World::Current().scenes().LoadAsync(buildIndex);
}
Scene SceneManager::GetActiveScene() {
  return World::Current().scenes().activeScene();
}
int SceneManager::sceneLoaded(LoadedHandler handler) {
  return World::Current().scenes().AddSceneLoaded(std::move(handler));
}

}  // namespace engine
