/*
 * Runs a full-screen advert through a cycle of states: idle, loading, loaded, showing and back to
 * idle, with destroyed as the end from any of them. Load and Show make the first step on the
 * caller's thread, and delayed tasks on the ad network's thread make the next. Each task checks
 * the state again under the mutex, because Destroy may have come in between.
 */
#include "services/ads/interstitial.h"

#include "services/ads/ad_network.h"

namespace ads {

Interstitial::Interstitial(std::weak_ptr<AdNetwork> network, std::string unitId)
    : network_(std::move(network)), unitId_(std::move(unitId)) {}

Interstitial::~Interstitial() = default;

void Interstitial::SetEvents(Events events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

void Interstitial::Load() {
  auto network = network_.lock();
  if (!network) return;
  const std::string prefix = "Ads: interstitial " + unitId_;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kIdle) {
      network->Log(prefix + " load ignored: " +
                   (state_ == State::kDestroyed ? "destroyed" : "already loading, loaded or showing"));
      return;
    }
    // Set before the task is queued, so a second Load in the meantime is ignored.
    state_ = State::kLoading;
  }
  network->Log(prefix + " load requested");
  std::weak_ptr<Interstitial> weak = weak_from_this();
  // Tasks run on the network's thread, which the network joins before it goes: `net` outlives them.
  AdNetwork* net = network.get();
  network->After(network->config().loadDelayMs, [weak, prefix, net] {
    auto self = weak.lock();
    if (!self) return;
    const bool filled = net->DrawFill();
    std::function<void(const std::string&)> failed;
    {
      std::lock_guard lock(self->mutex_);
      if (self->state_ != State::kLoading) return;
      // No fill goes back to idle, which lets the caller try Load again.
      self->state_ = filled ? State::kLoaded : State::kIdle;
      // Copied here because Raise handles only the events without an argument.
      failed = self->events_.failedToLoad;
    }
    if (filled) {
      net->Log(prefix + " loaded");
      self->Raise(&Events::loaded);
    } else {
      net->Log(prefix + " failed to load: No fill");
      if (failed) failed("No fill");
    }
  });
}

bool Interstitial::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return state_ == State::kLoaded;
}

void Interstitial::Show() {
  auto network = network_.lock();
  if (!network) return;
  const std::string prefix = "Ads: interstitial " + unitId_;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kLoaded) {
      network->Log(prefix + " show ignored: not loaded");
      return;
    }
    // Leaving the loaded state at once makes one load good for one show.
    state_ = State::kShowing;
  }
  network->Log(prefix + " show requested");
  std::weak_ptr<Interstitial> weak = weak_from_this();
  const int closeAfter = network->config().closeAfterMs;
  AdNetwork* net = network.get();
  network->After(network->config().openDelayMs, [weak, prefix, closeAfter, net] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      if (self->state_ != State::kShowing) return;
    }
    net->Log(prefix + " opening");
    self->Raise(&Events::opening);
    // Queued from within the opening task, so the delays add up: with 50 ms to open and 3000 ms on
    // screen, the advert closes about 3050 ms after Show.
    net->After(closeAfter, [weak, prefix, net] {
      auto again = weak.lock();
      if (!again) return;
      {
        std::lock_guard lock(again->mutex_);
        if (again->state_ != State::kShowing) return;
        // Idle before the closed event is raised, so its handler can call Load straight away.
        again->state_ = State::kIdle;
      }
      net->Log(prefix + " closed");
      again->Raise(&Events::closed);
    });
  });
}

void Interstitial::Destroy() {
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::kDestroyed) return;
    state_ = State::kDestroyed;
    events_ = {};
  }
  if (auto network = network_.lock()) network->Log("Ads: interstitial " + unitId_ + " destroyed");
}

// The member pointer picks which handler to run. A destroyed advert raises nothing, and an unset
// handler is skipped.
void Interstitial::Raise(std::function<void()> Events::*which) {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::kDestroyed) return;
    handler = events_.*which;
  }
  // Called outside the lock so a handler may call back into this advert.
  if (handler) handler();
}

}  // namespace ads
