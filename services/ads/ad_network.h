#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/ads_config.h"

namespace ads {

// The simulated ad network: one thread of its own that serves requests after the configured delays and
// raises the adverts' events there, as a real network's SDK does. Everything here is safe to call from
// any thread.
class AdNetwork {
 public:
  // Receives every log line, on whichever thread wrote it.
  using LogSink = std::function<void(const std::string& line)>;

  explicit AdNetwork(AdsConfig config, LogSink sink = {});
  // Stops the thread; tasks not yet due never run.
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // Runs `task` on the network's thread once `delayMs` have passed; tasks due at the same time run in
  // the order they were given.
  void After(int delayMs, std::function<void()> task);
  // Whether a request gets an advert, drawn from the seeded generator.
  bool DrawFill();

  void Log(const std::string& line);
  std::vector<std::string> LogLines() const;

  const AdsConfig& config() const { return config_; }
  std::thread::id threadId() const { return worker_.get_id(); }

 private:
  using Clock = std::chrono::steady_clock;
  void Run();

  AdsConfig config_;
  LogSink sink_;

  mutable std::mutex logMutex_;
  std::vector<std::string> logLines_;

  std::mutex mutex_;
  std::condition_variable wake_;
  // Keyed by due time, then by order of arrival.
  std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> tasks_;
  std::uint64_t nextTask_ = 0;
  std::mt19937_64 random_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace ads
