/*
 * Turns banner calls into log lines and delayed tasks on the ad network. A request starts a load
 * whose answer arrives on the network's thread and is matched there, under the mutex, against the
 * banner's present state. Handlers are copied under that mutex and called after it is released, so
 * they may call back into the banner.
 */
#include "services/ads/banner.h"

#include "services/ads/ad_network.h"

namespace ads {

Banner::Banner(std::weak_ptr<AdNetwork> network, std::string unitId)
    : network_(std::move(network)), unitId_(std::move(unitId)) {}

void Banner::SetEvents(Events events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

void Banner::Request() {
  auto network = network_.lock();
  if (!network) return;
  const std::string prefix = "Ads: banner " + unitId_;
  int request = 0;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) {
      network->Log(prefix + " request ignored: destroyed");
      return;
    }
    // With two quick requests numbered 1 and 2, the answer to 1 finds the counter at 2 and is
    // dropped.
    request = ++request_;
    hidden_ = false;
  }
  network->Log(prefix + " requested (smart size, bottom)");
  // A weak reference, so a pending load does not keep a released banner alive.
  std::weak_ptr<Banner> weak = weak_from_this();
  // Tasks run on the network's thread, which the network joins before it goes: `net` outlives them.
  AdNetwork* net = network.get();
  network->After(network->config().loadDelayMs, [weak, prefix, request, net] {
    auto self = weak.lock();
    if (!self) return;
    // Drawn before the staleness check, so a replaced request uses up a draw as well.
    const bool filled = net->DrawFill();
    Events events;
    {
      std::lock_guard lock(self->mutex_);
      if (self->destroyed_ || request != self->request_) return;
      // No fill leaves the flag alone: an advert loaded by an earlier request still counts as
      // loaded.
      if (filled) self->loaded_ = true;
      events = self->events_;
    }
    if (filled) {
      net->Log(prefix + " loaded");
      if (events.loaded) events.loaded();
    } else {
      net->Log(prefix + " failed to load: No fill");
      if (events.failedToLoad) events.failedToLoad("No fill");
    }
  });
}

void Banner::Hide() {
  auto network = network_.lock();
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    hidden_ = true;
  }
  if (network) network->Log("Ads: banner " + unitId_ + " hidden");
}

void Banner::Show() {
  auto network = network_.lock();
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    hidden_ = false;
  }
  if (network) network->Log("Ads: banner " + unitId_ + " shown");
}

void Banner::Destroy() {
  auto network = network_.lock();
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    // Dropping the handlers also releases whatever they captured.
    events_ = {};
  }
  if (network) network->Log("Ads: banner " + unitId_ + " destroyed");
}

bool Banner::isLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

bool Banner::isVisible() const {
  std::lock_guard lock(mutex_);
  return loaded_ && !hidden_ && !destroyed_;
}

}  // namespace ads
