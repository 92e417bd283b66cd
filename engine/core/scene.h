#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene as game code sees it: its name and build index. Compares by identity (each load is a new one).
struct Scene {
  int handle = 0;
  std::string name;
  int buildIndex = -1;

  bool IsValid() const { return handle != 0; }
  // The scene's root objects in the current world, in creation order, inactive ones included.
  std::vector<GameObject*> GetRootGameObjects() const;
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

}  // namespace engine
