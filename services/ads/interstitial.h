#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ads {

class AdNetwork;

// A full-screen advert of one unit. Load it, wait for `loaded`, show it once; after `closed` it needs a
// new load. The events are raised on the ad network's thread, never on the game's main thread: handlers
// must hand their work to the main thread (World::Post, or ads::OnMainThread).
class Interstitial : public std::enable_shared_from_this<Interstitial> {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& reason)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
  };

  Interstitial(std::weak_ptr<AdNetwork> network, std::string unitId);
  ~Interstitial();

  // Replaces the handlers; set them before Load to hear every event.
  void SetEvents(Events events);
  // Ignored (and logged) while loading, loaded or showing.
  void Load();
  bool IsLoaded() const;
  // Shows a loaded advert; otherwise logs that it is not ready and raises nothing.
  void Show();
  // No event is raised after this, and the advert cannot be used again.
  void Destroy();

  const std::string& unitId() const { return unitId_; }

 private:
  enum class State { kIdle, kLoading, kLoaded, kShowing, kDestroyed };
  void Raise(std::function<void()> Events::*which);

  std::weak_ptr<AdNetwork> network_;
  const std::string unitId_;
  mutable std::mutex mutex_;
  State state_ = State::kIdle;
  Events events_;
};

}  // namespace ads
