/*
 * Puts a fixed set of database connections behind the Store interface. The private half is the
 * pool: all_ owns the connections, idle_ points at the ones free to lend, and mutex_ with
 * returned_ coordinates the threads that want one. Borrow hands out a Lease, and GiveBack is the
 * way a connection returns to the pool. Callers construct the store, check IsOpen, and then read
 * each result from the StoreStatus and the output pointers.
 */
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/backend/store.h"

// Named but not defined, so files that include this header do not need the libpq headers.
struct pg_conn;

namespace backend {

// The backend's store in a PostgreSQL database, shared by any number of backend processes: the SQLite
// store's schema and rules, every value a statement parameter, multi-statement changes in one transaction,
// and a fixed pool of connections per process. A lost connection fails the call as unavailable (see
// `LastFailureUnavailable`) and is re-established by the next call that borrows it.
class PostgresStore : public Store {
 public:
  // Connects `connections` times to `url` (a libpq URL or key=value text) and creates the schema if needed;
  // on failure the store is not open and `OpenError` says why (never with the password).
  PostgresStore(const std::string& url, int connections);
  // Must be defined where Connection is a complete type, because destroying all_ deletes
  // connections through unique_ptr.
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  // Reads open_ without taking mutex_, so open_ must not change once other threads can reach the
  // store.
  bool IsOpen() const { return open_; }
  const std::string& OpenError() const { return openError_; }

  StoreStatus InsertUser(const StoredUser& user) override;
  StoreStatus FindUserByName(const std::string& userName, StoredUser* out) override;
  StoreStatus FindUserById(const std::string& id, StoredUser* out) override;
  StoreStatus UpdateUserFields(const std::string& id, const nlohmann::json& fields,
                               std::int64_t updatedAtMs) override;
  StoreStatus UpdateUserFieldsIf(const std::string& id, const nlohmann::json& expected,
                                 const nlohmann::json& fields, std::int64_t updatedAtMs) override;
  StoreStatus UpdateObjectFieldsIf(const std::string& className, const std::string& id,
                                   const nlohmann::json& expected, const nlohmann::json& fields,
                                   std::int64_t updatedAtMs) override;
  StoreStatus InsertSession(const std::string& tokenHash, const std::string& userId,
                            std::int64_t expiresAtMs) override;
  StoreStatus FindSessionUser(const std::string& tokenHash, std::int64_t nowMs, std::string* userId) override;
  StoreStatus DeleteSession(const std::string& tokenHash) override;
  StoreStatus PurgeSessions(std::int64_t nowMs) override;
  StoreStatus InsertObject(const StoredObject& object) override;
  StoreStatus UpdateObjectFields(const std::string& className, const std::string& id,
                                 const nlohmann::json& fields, std::int64_t updatedAtMs) override;
  StoreStatus FindObject(const std::string& className, const std::string& id, StoredObject* out) override;
  StoreStatus DeleteObject(const std::string& className, const std::string& id) override;
  // A default argument follows the static type of the call, so this one has to match the default
  // in Store.
  StoreStatus FindObjects(const ObjectQuery& query, std::vector<StoredObject>* out,
                          bool* truncated = nullptr) override;
  StoreStatus CountObjects(const ObjectQuery& query, std::int64_t* count) override;
  StoreStatus UpsertInstallation(const std::string& deviceId, const std::string& applicationId,
                                 std::int64_t nowMs) override;
  StoreStatus ReplacePassword(const std::string& userId, const std::string& passwordHash,
                              std::int64_t updatedAtMs, const std::string& keptTokenHash) override;
  StoreStatus InsertDevice(const std::string& credentialHash, const std::string& ownerId,
                           const std::string& deviceId, std::int64_t nowMs) override;
  StoreStatus FindDeviceOwner(const std::string& credentialHash, std::string* ownerId) override;
  StoreStatus FindFirstDeviceOwner(const std::string& deviceId, std::string* ownerId) override;
  StoreStatus QueueNotification(const std::string& ownerId, const std::string& payload, std::int64_t nowMs,
                                std::int64_t keep) override;
  StoreStatus TakeNotifications(const std::string& ownerId, std::vector<std::string>* payloads) override;
  StoreStatus ClaimObject(const std::string& className, const std::string& id,
                          const std::string& ownerId) override;
  StoreStatus TakeAttempt(const std::vector<AttemptLimit>& keys, std::int64_t nowMs, std::int64_t windowMs,
                          std::int64_t maxRows, std::string* attemptId) override;
  StoreStatus ReleaseAttempt(const std::string& attemptId, const std::string& clearedKey) override;
  StoreStatus CountAttempts(std::int64_t* count) override;
  // Takes no argument that names a call, so ask right after the failure, before making another
  // store call.
  bool LastFailureUnavailable() const override;

 private:
  class Connection;
  class Lease;
  friend class Lease;
  // A method that borrows again while holding a lease needs two connections at once; in a pool of
  // one, the second can never become free.
  Lease Borrow();
  // Expected is a pointer so that one signature can serve both UpdateUserFields, which has no
  // expected values, and UpdateUserFieldsIf, which does.
  StoreStatus UpdateUser(const std::string& id, const nlohmann::json* expected, const nlohmann::json& fields,
                         std::int64_t updatedAtMs);
  StoreStatus UpdateObject(const std::string& className, const std::string& id,
                           const nlohmann::json* expected, const nlohmann::json& fields,
                           std::int64_t updatedAtMs);
  // The raw pointer passes no ownership: the connection still belongs to all_, and only its
  // availability changes.
  void GiveBack(Connection* connection);

  // Starts false, so a constructor that gives up early leaves the store reported as not open.
  bool open_ = false;
  std::string openError_;
  std::mutex mutex_;
  std::condition_variable returned_;
  // Non-owning pointers into all_; an entry must not outlive the connection it points to.
  std::vector<Connection*> idle_;
  // Declared last and therefore destroyed first, while mutex_ and returned_ still exist.
  std::vector<std::unique_ptr<Connection>> all_;
};

}  // namespace backend
