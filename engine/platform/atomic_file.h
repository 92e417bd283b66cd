#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/result.h"

namespace engine {

// Small file helpers for data that must survive a crash: a write is flushed to disk before it is renamed
// over the real file, so a reader sees either the old or the new content, never a torn one.
namespace atomic_file {

// The mode a new file gets: readable by all, or by its owner alone for a file holding a secret.
inline constexpr unsigned kShared = 0644;
inline constexpr unsigned kPrivate = 0600;

// Writes `content` to `file` with `mode` and flushes it to disk; the error's code is "io".
Status WriteSynced(const std::filesystem::path& file, const std::string& content, unsigned mode = kShared);
// Renames `from` over `to` and flushes the folder entry, so the rename itself survives a crash.
Status Replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Both: `file` + ".tmp" written, then renamed over `file`.
Status Write(const std::filesystem::path& file, const std::string& content, unsigned mode = kShared);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> Read(const std::filesystem::path& file);
// Renames an unreadable file out of the way ("<name>.unreadable", "<name>.unreadable-2", ...) and returns the
// new path, or an empty path when even that failed.
std::filesystem::path SetAside(const std::filesystem::path& file);

}  // namespace atomic_file
}  // namespace engine
