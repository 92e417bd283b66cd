#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Argon2id hashing and checking (credentials::HashPassword and VerifyPassword) done in a few helper
// processes. Each hash maps its work area (19 MiB at the service's cost) and unmaps it after: threads of
// one process that hash at once wait on each other for the process's address space, while helper processes
// each have their own, so log-ins scale with the cores. A helper that is gone is replaced by hashing in the
// calling thread. Thread-safe.
class HashPool {
 public:
  // Forks `processes` helpers now; make the pool early, while the process is small (each helper keeps a
  // copy-on-write view of it as it was). A helper keeps only its channel of the parent's files.
  explicit HashPool(int processes);
  ~HashPool();
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  // Helpers running.
  int size() const { return static_cast<int>(helpers_.size()); }

  std::optional<std::string> Hash(const std::string& password, unsigned long long opsLimit,
                                  std::size_t memLimit);
  bool Verify(const std::string& hash, const std::string& password);

 private:
  struct Helper {
    int fd = -1;
    int pid = -1;
  };
  // Sends one request to an idle helper and reads its answer; nullopt when no helper could answer.
  std::optional<std::string> Ask(const std::string& request);

  std::vector<Helper> helpers_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<int> idle_;  // indexes into helpers_
};

}  // namespace backend
