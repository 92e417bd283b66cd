/*
 * Runs delayed tasks on a single worker thread. After files each task under its due time and wakes
 * the worker, which sleeps until the earliest one is due. The destructor drops waiting tasks, then
 * joins the worker once any running task returns.
 */
#include "services/ads/ad_network.h"

#include <utility>

namespace ads {

AdNetwork::AdNetwork(AdsConfig config, LogSink sink)
    : config_(config), sink_(std::move(sink)), random_(config.seed) {
  if (const engine::Status usable = config_.Validate(); !usable) {
    Log("Ads: settings refused (" + usable.message() + "), using the defaults");
    config_ = AdsConfig{};
  }
  // Started last, when the settings are final, since the worker uses the members at once.
  worker_ = std::thread([this] { Run(); });
}

AdNetwork::~AdNetwork() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void AdNetwork::After(int delayMs, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.emplace(std::make_pair(Clock::now() + std::chrono::milliseconds(delayMs), nextTask_++),
                   std::move(task));
  }
  wake_.notify_all();
}

bool AdNetwork::DrawFill() {
  std::lock_guard lock(mutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.fillRate;
}

void AdNetwork::Log(const std::string& line) {
  {
    std::lock_guard lock(logMutex_);
    logLines_.push_back(line);
  }
  if (sink_) sink_(line);
}

std::vector<std::string> AdNetwork::LogLines() const {
  std::lock_guard lock(logMutex_);
  return logLines_;
}

void AdNetwork::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto first = tasks_.begin();
    // Copy the deadline: the destructor may clear the map while this thread waits on it.
    const Clock::time_point due = first->first.first;
    // Each wake goes back to the top, because a task with an earlier deadline may have arrived
    // meanwhile.
    if (due > Clock::now()) {
      wake_.wait_until(lock, due);
      continue;
    }
    // Taken out and erased before unlocking, so the task can itself call After or DrawFill without
    // deadlock.
    auto task = std::move(first->second);
    tasks_.erase(first);
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace ads
