#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Small file helpers for data that must survive a crash: a write is flushed to disk before it is renamed
// over the real file, so a reader sees either the old or the new content, never a torn one.
namespace atomic_file {

// Writes `content` to `file` and flushes it to disk. On failure returns false with the reason in `error`.
bool WriteSynced(const std::filesystem::path& file, const std::string& content, std::string& error);
// Renames `from` over `to` and flushes the folder entry.
bool Replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
// Both: `file` + ".tmp" written, then renamed over `file`.
bool Write(const std::filesystem::path& file, const std::string& content, std::string& error);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> Read(const std::filesystem::path& file);
// Renames an unreadable file out of the way ("<name>.unreadable", "<name>.unreadable-2", ...) and returns the
// new path, or an empty path when even that failed.
std::filesystem::path SetAside(const std::filesystem::path& file);

}  // namespace atomic_file
}  // namespace engine
