#include "engine/platform/log.h"

#include <algorithm>
#include <charconv>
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

void Log::DropOldest() {
  first_ = (first_ + 1) % records_.size();
  if (--count_ == 0) {
    first_ = textEnd_ = 0;
    records_.clear();  // keeps its capacity
  }
}

void Log::Write(LogLevel level, std::string_view text) {
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(mutex_);
    sink = sink_;
  }
  // Before the line is kept and outside the lock, so a sink may log itself.
  if (sink && *sink) (*sink)(LogEntry{level, std::string(text)});

  std::lock_guard lock(mutex_);
  if (!text_) {
    text_ = std::make_unique_for_overwrite<char[]>(kTextBytes);
    records_.reserve(capacity_);
  }
  text = text.substr(0, kTextBytes);
  if (count_ == capacity_) DropOldest();
  // An empty text takes one character too, so every entry has a place in the ring.
  const std::size_t used = std::max<std::size_t>(text.size(), 1);
  if (textEnd_ + used > kTextBytes) textEnd_ = 0;
  // Entries lie in the ring in writing order, so the ones whose text the new one overwrites are the oldest.
  const std::size_t end = textEnd_ + used;
  while (count_ > 0) {
    const Record& oldest = records_[first_];
    if (oldest.offset >= end || oldest.offset + std::max<std::size_t>(oldest.length, 1) <= textEnd_) break;
    DropOldest();
  }
  const std::size_t offset = textEnd_;
  text.copy(text_.get() + offset, text.size());
  textEnd_ = end;
  const Record record{level, offset, text.size()};
  if (records_.size() < capacity_) {
    // Still filling: the ring's slots are appended in order, so no record wraps before the ring is full.
    records_.push_back(record);
  } else {
    records_[(first_ + count_) % records_.size()] = record;
  }
  ++count_;
}

std::vector<LogEntry> Log::entries() const {
  std::lock_guard lock(mutex_);
  std::vector<LogEntry> out;
  out.reserve(count_);
  Visit([&](LogLevel level, std::string_view text) { out.push_back({level, std::string(text)}); });
  return out;
}

std::vector<std::string> Log::Lines(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  Visit([&](LogLevel l, std::string_view text) {
    if (l == level) out.emplace_back(text);
  });
  return out;
}

bool Log::Contains(std::string_view text) const {
  return Count(text) > 0;
}

std::size_t Log::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  Visit([&](LogLevel, std::string_view line) {
    if (line.find(text) != std::string_view::npos) ++n;
  });
  return n;
}

std::size_t Log::size() const {
  std::lock_guard lock(mutex_);
  return count_;
}

void Log::Clear() {
  std::lock_guard lock(mutex_);
  first_ = count_ = textEnd_ = 0;
  records_.clear();
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
}

void Log::SetCapacity(std::size_t capacity) {
  std::lock_guard lock(mutex_);
  capacity = capacity == 0 ? 1 : capacity;
  while (count_ > capacity) DropOldest();
  // The kept records, oldest first, in a ring of the new size.
  std::vector<Record> kept;
  kept.reserve(capacity);
  for (std::size_t i = 0; i < count_; ++i) kept.push_back(records_[(first_ + i) % records_.size()]);
  records_ = std::move(kept);
  first_ = 0;
  capacity_ = capacity;
}

namespace {

void WriteCurrent(LogLevel level, std::string_view text) {
  if (World* world = World::CurrentOrNull()) {
    world->log().Write(level, text);
  } else {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  }
}

}  // namespace

void Debug::Log(std::string_view text) {
  WriteCurrent(LogLevel::Info, text);
}
void Debug::LogWarning(std::string_view text) {
  WriteCurrent(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
  WriteCurrent(LogLevel::Error, text);
}

std::string& Debug::LineBuffer() {
  thread_local std::string line = [] {
    std::string room;
    room.reserve(kLineRoom);
    return room;
  }();
  return line;
}

void Debug::Append(std::string& line, long long number) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  (void)ec;  // 24 characters hold every long long
  line.append(digits, end);
}

}  // namespace engine
