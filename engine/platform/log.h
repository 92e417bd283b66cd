#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

const char* ToString(LogLevel level);

// One world's debug log. Keeps the latest entries for tests and hands each to an optional sink (the client
// prints). Safe to write from any thread.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;
  static constexpr std::size_t kDefaultCapacity = 20000;

  explicit Log(std::string prefix = {}) : prefix_(std::move(prefix)) {}
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Write(LogLevel level, std::string text);
  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
  void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

  // A copy of the kept entries, oldest first.
  std::vector<LogEntry> entries() const;
  std::vector<std::string> Lines(LogLevel level) const;
  bool Contains(std::string_view text) const;  // any entry whose text contains `text`
  std::size_t Count(std::string_view text) const;
  std::size_t size() const;
  void Clear();

  void SetSink(Sink sink);
  void SetCapacity(std::size_t capacity);
  const std::string& prefix() const { return prefix_; }

 private:
  mutable std::mutex mutex_;
  std::deque<LogEntry> entries_;
  std::size_t capacity_ = kDefaultCapacity;
  Sink sink_;
  std::string prefix_;
};

// The current world's log; with no current world, lines go to standard error.
class Debug {
 public:
  static void Log(std::string text);
  static void LogWarning(std::string text);
  static void LogError(std::string text);
};

}  // namespace engine
