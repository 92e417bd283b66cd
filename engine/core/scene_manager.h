#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class World;

enum class LoadSceneMode { Single };

// Scene builders by name and build index, and loading. A load replaces the active scene at the end of the
// frame: its objects get OnDisabled and OnDestroyed, persistent objects stay, the builder fills the new scene,
// its objects wake (OnCreated, OnEnabled), and then sceneLoaded is raised.
class SceneManager {
 public:
  using Builder = std::function<void()>;
  using LoadedHandler = std::function<void(const Scene&, LoadSceneMode)>;

  explicit SceneManager(World& world) : world_(world) {}
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(std::string name, int buildIndex, Builder builder);
  bool HasScene(const std::string& name) const;
  int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }

  // Queue a load for the end of this frame (the last request of a frame wins). An unknown scene logs an error.
  void Load(const std::string& name);
  void Load(int buildIndex);
  // A routine that queues the load and ends once the new scene is in place.
  Routine<> LoadAsync(std::string name);
  Routine<> LoadAsync(int buildIndex);
  bool loadPending() const { return pending_ >= 0; }

  Scene activeScene() const;

  // Subscribers run after the new scene's objects have woken. Returns an id for RemoveSceneLoaded.
  int AddSceneLoaded(LoadedHandler handler);
  void RemoveSceneLoaded(int id);

  // Static access through the current world.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static Routine<> LoadSceneAsync(std::string name);
  static Routine<> LoadSceneAsync(int buildIndex);
  static Scene GetActiveScene();
  static int sceneLoaded(LoadedHandler handler);

 private:
  friend class World;
  struct Entry {
    std::string name;
    int buildIndex;
    Builder builder;
  };
  int IndexOf(const std::string& name) const;
  int IndexOf(int buildIndex) const;
  // Called by the world at the end of a frame.
  void RunPendingLoad();

  World& world_;
  std::vector<Entry> entries_;
  std::vector<std::pair<int, LoadedHandler>> loadedHandlers_;
  int nextHandlerId_ = 1;
  int pending_ = -1;  // index into entries_
  int loadsDone_ = 0;
};

}  // namespace engine
