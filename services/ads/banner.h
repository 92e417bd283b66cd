#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ads {

class AdNetwork;

// A banner of the network's smart size (the screen's width) at the bottom of the screen. A request loads
// an advert and shows it; Hide and Show toggle it without a new request. The events are raised on the ad
// network's thread, never on the game's main thread.
class Banner : public std::enable_shared_from_this<Banner> {
 public:
  struct Events {
    std::function<void()> loaded;
    std::function<void(const std::string& reason)> failedToLoad;
  };

  Banner(std::weak_ptr<AdNetwork> network, std::string unitId);

  void SetEvents(Events events);
  // A default request; a new request replaces the advert shown.
  void Request();
  void Hide();
  void Show();
  // Takes the banner off the screen for good; nothing more is raised.
  void Destroy();

  bool isLoaded() const;
  // Whether a loaded advert is on the screen.
  bool isVisible() const;
  const std::string& unitId() const { return unitId_; }

 private:
  std::weak_ptr<AdNetwork> network_;
  const std::string unitId_;
  mutable std::mutex mutex_;
  Events events_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
  // Counts requests so that only the answer to the latest one counts.
  int request_ = 0;
};

}  // namespace ads
