#include "services/backend/hash_pool.h"

#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "services/backend/credentials.h"

namespace backend {

namespace {

// A request: one letter ('H' hash, 'V' verify), then for 'H' the ops limit and memory limit (8 bytes each)
// and the password; for 'V' the hash's length (4 bytes), the hash and the password. An answer: for 'H' the
// hash (empty when it failed), for 'V' one byte, 1 when the password matches.
constexpr std::size_t kMaxMessage = 4096;

void Put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::uint64_t Get(const char* in, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  return v;
}

std::string Answer(const char* in, std::size_t size) {
  if (size >= 17 && in[0] == 'H') {
    const std::string password(in + 17, size - 17);
    return credentials::HashPassword(password, Get(in + 1, 8), static_cast<std::size_t>(Get(in + 9, 8)))
        .value_or(std::string());
  }
  if (size >= 5 && in[0] == 'V') {
    const std::size_t hashSize = static_cast<std::size_t>(Get(in + 1, 4));
    if (hashSize > size - 5) return std::string(1, '\0');
    const std::string hash(in + 5, hashSize);
    const std::string password(in + 5 + hashSize, size - 5 - hashSize);
    return std::string(1, credentials::VerifyPassword(hash, password) ? '\1' : '\0');
  }
  return {};
}

// A helper's whole life: answers requests on `fd` until the parent closes its end.
[[noreturn]] void RunHelper(int fd) {
  // Only the channel stays open: the parent's sockets must close when the parent closes them.
  if (fd != 3) {
    ::dup2(fd, 3);
    fd = 3;
  }
  ::close_range(4, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGPIPE, SIG_IGN);
  char in[kMaxMessage];
  for (;;) {
    const ssize_t n = ::recv(fd, in, sizeof in, 0);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      ::_exit(0);
    }
    const std::string out = Answer(in, static_cast<std::size_t>(n));
    sodium_memzero(in, static_cast<std::size_t>(n));
    if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) < 0) ::_exit(0);
  }
}

}  // namespace

HashPool::HashPool(int processes) {
  if (!credentials::Init()) return;
  for (int i = 0; i < processes; ++i) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pair[0]);
      RunHelper(pair[1]);
    }
    ::close(pair[1]);
    if (pid < 0) {
      ::close(pair[0]);
      break;
    }
    idle_.push_back(static_cast<int>(helpers_.size()));
    helpers_.push_back(Helper{pair[0], pid});
  }
}

HashPool::~HashPool() {
  for (const Helper& h : helpers_) {
    if (h.fd >= 0) ::close(h.fd);  // the helper reads the end and exits
  }
  for (const Helper& h : helpers_) {
    int status = 0;
    while (::waitpid(h.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::optional<std::string> HashPool::Ask(const std::string& request) {
  if (request.size() > kMaxMessage) return std::nullopt;
  int index = -1;
  {
    std::unique_lock lock(mutex_);
    // Waits for a helper while any is alive: hashing here as well would bring the contention back.
    freed_.wait(lock, [this] {
      if (!idle_.empty()) return true;
      for (const Helper& h : helpers_) {
        if (h.fd >= 0) return false;
      }
      return true;
    });
    if (idle_.empty()) return std::nullopt;
    index = idle_.back();
    idle_.pop_back();
  }
  const int fd = helpers_[static_cast<std::size_t>(index)].fd;
  std::optional<std::string> answer;
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char in[kMaxMessage];
    ssize_t n;
    while ((n = ::recv(fd, in, sizeof in, 0)) < 0 && errno == EINTR) {
    }
    if (n > 0) answer = std::string(in, static_cast<std::size_t>(n));
  }
  std::lock_guard lock(mutex_);
  if (answer) {
    idle_.push_back(index);
  } else {
    // The helper is gone (killed, or out of memory): it serves no more.
    ::close(fd);
    helpers_[static_cast<std::size_t>(index)].fd = -1;
  }
  freed_.notify_all();
  return answer;
}

std::optional<std::string> HashPool::Hash(const std::string& password, unsigned long long opsLimit,
                                          std::size_t memLimit) {
  std::string request = "H";
  Put(request, opsLimit, 8);
  Put(request, memLimit, 8);
  request += password;
  std::optional<std::string> answer = Ask(request);
  sodium_memzero(request.data(), request.size());
  if (!answer) return credentials::HashPassword(password, opsLimit, memLimit);
  if (answer->empty()) return std::nullopt;
  return answer;
}

bool HashPool::Verify(const std::string& hash, const std::string& password) {
  std::string request = "V";
  Put(request, hash.size(), 4);
  request += hash;
  request += password;
  const std::optional<std::string> answer = Ask(request);
  sodium_memzero(request.data(), request.size());
  if (!answer) return credentials::VerifyPassword(hash, password);
  return *answer == std::string(1, '\1');
}

}  // namespace backend
