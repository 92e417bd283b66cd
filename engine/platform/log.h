#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

const char* ToString(LogLevel level);

// One world's debug log. Keeps the latest entries for tests and hands each to an optional sink (the client
// prints). Safe to write from any thread. The kept texts live in one ring of characters allocated with the
// first line, so a line written in a running match allocates nothing here; the oldest entries go when either
// the entry count or the ring is used up.
class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;
  static constexpr std::size_t kDefaultCapacity = 20000;
  static constexpr std::size_t kTextBytes = std::size_t{4} << 20;

  explicit Log(std::string prefix = {}) : prefix_(std::move(prefix)) {}
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Write(LogLevel level, std::string_view text);
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }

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
  struct Record {
    LogLevel level;
    std::size_t offset;  // into text_
    std::size_t length;
  };
  // Calls f(level, text) for each kept entry, oldest first; the caller holds the lock.
  template <class F>
  void Visit(F&& f) const {
    for (std::size_t i = 0; i < count_; ++i) {
      const Record& r = records_[(first_ + i) % records_.size()];
      f(r.level, std::string_view(text_.get() + r.offset, r.length));
    }
  }
  void DropOldest();

  mutable std::mutex mutex_;
  std::vector<Record> records_;  // a ring of capacity_ slots, filled as lines come
  std::size_t first_ = 0;        // the oldest record
  std::size_t count_ = 0;
  std::unique_ptr<char[]> text_;  // kTextBytes, entries' texts in writing order
  std::size_t textEnd_ = 0;       // where the next text goes
  std::size_t capacity_ = kDefaultCapacity;
  std::shared_ptr<const Sink> sink_;
  std::string prefix_;
};

// The current world's log; with no current world, lines go to standard error. Several parts (texts and
// integers) are joined into one line in a kept buffer, so a line logged every frame allocates nothing.
class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  template <class... P>
  static void Log(std::string_view first, const P&... rest) {
    std::string& line = Join(first, rest...);
    Log(std::string_view(line));
  }

 private:
  // The thread's one buffer for joined lines, with room for a long one from its first use.
  static std::string& LineBuffer();
  template <class... P>
  static std::string& Join(std::string_view first, const P&... rest) {
    std::string& line = LineBuffer();
    line.assign(first);
    (Append(line, rest), ...);
    return line;
  }
  static constexpr std::size_t kLineRoom = 256;
  static void Append(std::string& line, std::string_view part) { line.append(part); }
  static void Append(std::string& line, long long number);
  template <class N>
  requires std::is_integral_v<N>
  static void Append(std::string& line, N number) { Append(line, static_cast<long long>(number)); }
};

}  // namespace engine
