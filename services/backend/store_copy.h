#pragma once

#include <cstdint>
#include <string>

namespace backend {

class SqliteStore;
class Store;

struct CopyCounts {
  std::int64_t users = 0;
  std::int64_t sessions = 0;
  std::int64_t records = 0;
  std::int64_t devices = 0;
};

// Copies every user, session, record and device credential of `from` into `to`, keys, hashes and times as
// they are. Rows `to` already holds (by key) are left alone and not counted, so a copy that stopped half-way
// can be run again. Empty on success; otherwise what failed (the rows counted so far were written).
std::string CopyStore(SqliteStore& from, Store& to, CopyCounts* counts);

}  // namespace backend
