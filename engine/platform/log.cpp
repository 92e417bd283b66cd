#include "engine/platform/log.h"

#include <cstdio>

#include "engine/core/world.h"

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string text) {
  Sink sink;
  LogEntry entry{level, std::move(text)};
  {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
    while (entries_.size() > capacity_) entries_.pop_front();
    sink = sink_;
  }
  // Outside the lock, so a sink may log itself.
  if (sink) sink(entry);
}

std::vector<LogEntry> Log::entries() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::vector<std::string> Log::Lines(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : entries_) {
    if (e.level == level) out.push_back(e.text);
  }
  return out;
}

bool Log::Contains(std::string_view text) const {
  return Count(text) > 0;
}

std::size_t Log::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (const auto& e : entries_) {
    if (e.text.find(text) != std::string::npos) ++n;
  }
  return n;
}

std::size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

void Log::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void Log::SetCapacity(std::size_t capacity) {
  std::lock_guard lock(mutex_);
  capacity_ = capacity == 0 ? 1 : capacity;
  while (entries_.size() > capacity_) entries_.pop_front();
}

namespace {

void WriteCurrent(LogLevel level, std::string text) {
  if (World* world = World::CurrentOrNull()) {
    world->log().Write(level, std::move(text));
  } else {
    std::fprintf(stderr, "[%s] %s\n", ToString(level), text.c_str());
  }
}

}  // namespace

void Debug::Log(std::string text) {
  WriteCurrent(LogLevel::Info, std::move(text));
}
void Debug::LogWarning(std::string text) {
  WriteCurrent(LogLevel::Warning, std::move(text));
}
void Debug::LogError(std::string text) {
  WriteCurrent(LogLevel::Error, std::move(text));
}

}  // namespace engine
