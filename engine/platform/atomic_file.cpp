/*
 * Writes files so that a crash leaves the old or the new content in place. Write puts the data in
 * a neighbouring temporary file, flushes it, and only then renames it over the target; Replace
 * flushes the folder afterwards. Failures come back as a Status, an empty optional or an empty
 * path.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::atomic_file {

namespace {

// Reads errno, so it must run before another call, such as close, can overwrite it.
Status Failure(const char* what, const std::filesystem::path& file) {
  return Status::Fail("io", std::string(what) + " " + file.string() + ": " + std::strerror(errno));
}

}  // namespace

Status WriteSynced(const std::filesystem::path& file, const std::string& content, unsigned mode) {
  // O_TRUNC empties an existing file at once, which is why Write aims this at a temporary file.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return Failure("cannot open", file);
  // A file left over from an earlier write keeps its old mode through O_CREAT: set it again.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    Status failed = Failure("cannot set the mode of", file);
    ::close(fd);
    return failed;
  }
  const char* data = content.data();
  std::size_t left = content.size();
  // write may take only part of the data: if 4096 of 10000 bytes go out, the next pass starts at
  // byte 4096 with 5904 left. A signal before any byte was written just means trying again.
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Status failed = Failure("cannot write", file);
      ::close(fd);
      return failed;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    Status failed = Failure("cannot flush", file);
    ::close(fd);
    return failed;
  }
  // Closing can still report a late write error, so its result counts too.
  if (::close(fd) != 0) return Failure("cannot close", file);
  return Status::Ok();
}

Status Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec)
    return Status::Fail("io", "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message());
  // The rename itself is durable only once the folder is flushed.
  std::filesystem::path dir = to.parent_path();
  // A bare file name has no parent part; its folder is the current one.
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failure("cannot open the folder", dir);
  const bool flushed = ::fsync(fd) == 0;
  Status result = flushed ? Status::Ok() : Failure("cannot flush the folder", dir);
  ::close(fd);
  return result;
}

Status Write(const std::filesystem::path& file, const std::string& content, unsigned mode) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  // On failure the target is still untouched, because the rename has not happened yet.
  if (Status written = WriteSynced(tmp, content, mode); !written) return written;
  return Replace(tmp, file);
}

std::optional<std::string> Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets a failure bit on `out`, not on `in`, so it is returned as an empty string
  // rather than as unreadable.
  if (in.bad()) return std::nullopt;
  return out.str();
}

std::filesystem::path SetAside(const std::filesystem::path& file) {
  for (int i = 1; i < 1000; ++i) {
    std::filesystem::path target = file;
    target += i == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(i);
    std::error_code ec;
    // rename would silently replace an existing file, so taken names are skipped to keep files set
    // aside earlier.
    if (std::filesystem::exists(target, ec)) continue;
    std::filesystem::rename(file, target, ec);
    return ec ? std::filesystem::path() : target;
  }
  return {};
}

}  // namespace engine::atomic_file
