#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine::atomic_file {

namespace {

std::string Reason(const char* what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

bool WriteSynced(const std::filesystem::path& file, const std::string& content, std::string& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason("cannot open", file);
    return false;
  }
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason("cannot write", file);
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    error = Reason("cannot flush", file);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = Reason("cannot close", file);
    return false;
  }
  return true;
}

bool Replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) {
    error = "cannot rename " + from.string() + " to " + to.string() + ": " + ec.message();
    return false;
  }
  // The rename itself is durable only once the folder is flushed.
  std::filesystem::path dir = to.parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

bool Write(const std::filesystem::path& file, const std::string& content, std::string& error) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  return WriteSynced(tmp, content, error) && Replace(tmp, file, error);
}

std::optional<std::string> Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

std::filesystem::path SetAside(const std::filesystem::path& file) {
  for (int i = 1; i < 1000; ++i) {
    std::filesystem::path target = file;
    target += i == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(i);
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) continue;
    std::filesystem::rename(file, target, ec);
    return ec ? std::filesystem::path() : target;
  }
  return {};
}

}  // namespace engine::atomic_file
