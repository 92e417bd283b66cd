#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine::testing {

// A component that writes "<tag>:<Hook>" for every hook into a shared journal, and may run an action at one
// hook, to script what happens inside the frame.
class Recorder : public ComponentOf<Recorder> {
 public:
  Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

  std::function<void(Recorder&)> onCreated, onEnabled, onFirstFrame, onUpdate, onDisabled, onDestroyed;
  std::string tag() const { return tag_; }

  void OnCreated() override { Note("OnCreated", onCreated); }
  void OnEnabled() override { Note("OnEnabled", onEnabled); }
  void OnFirstFrame() override { Note("OnFirstFrame", onFirstFrame); }
  void OnUpdate() override { Note("OnUpdate", onUpdate); }
  void OnPhysicsStep() override { Note("OnPhysicsStep", nullptr); }
  void OnLateUpdate() override { Note("OnLateUpdate", nullptr); }
  void OnDisabled() override { Note("OnDisabled", onDisabled); }
  void OnDestroyed() override { Note("OnDestroyed", onDestroyed); }

 private:
  void Note(const char* hook, const std::function<void(Recorder&)>& action) {
    journal_->push_back(tag_ + ":" + hook);
    if (action) action(*this);
  }
  std::vector<std::string>* journal_;
  std::string tag_;
};

// The journal entries of one tag, in order.
inline std::vector<std::string> Of(const std::vector<std::string>& journal, const std::string& tag) {
  std::vector<std::string> out;
  for (const auto& line : journal) {
    if (line.rfind(tag + ":", 0) == 0) out.push_back(line.substr(tag.size() + 1));
  }
  return out;
}

}  // namespace engine::testing
