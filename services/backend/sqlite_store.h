#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "services/backend/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// The backend's store in one SQLite file: write-ahead log with full synchronisation, every value bound as a
// parameter. Object fields are mirrored into an index table (one row per field, text or number) so that an
// equality on any field and a descending order on a numeric field are index lookups. Writes go through one
// connection, one at a time; reads through a read-only connection of the calling thread's own, so that they
// run beside each other and beside a write (an in-memory database has only the one connection).
class SqliteStore : public Store {
 public:
  // Opens or creates the database; on failure the store is not open and every call fails.
  explicit SqliteStore(const std::filesystem::path& file);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool IsOpen() const { return writer_.db != nullptr; }
  // The file is not a database or is damaged (as opposed to, say, a folder that cannot be written).
  bool OpenFailedCorrupt() const { return corrupt_; }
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

  // Every row of a table, for copying to another store; a visitor that answers false stops the walk.
  StoreStatus ForEachUser(const std::function<bool(const StoredUser&)>& visit);
  StoreStatus ForEachSession(const std::function<bool(const std::string& tokenHash, const std::string& userId,
                                                      std::int64_t expiresAtMs)>& visit);
  StoreStatus ForEachObject(const std::function<bool(const StoredObject&)>& visit);
  StoreStatus ForEachDevice(
      const std::function<bool(const std::string& credentialHash, const std::string& ownerId,
                               const std::string& deviceId, std::int64_t createdAtMs)>& visit);

  // Bytes a record's identifiers, class and times add to its fields in a reply; budgets count them too.
  static constexpr std::size_t kRecordFrameBytes = 256;

 private:
  struct Budget {
    std::size_t maxBytes;
    std::size_t used;
    bool truncated;
  };
  class Statement;
  friend class Statement;
  // One connection and its prepared statements, used by one thread at a time.
  struct Connection {
    sqlite3* db = nullptr;
    std::map<const char*, sqlite3_stmt*> statements;
    // A cached prepared statement for this exact SQL text, reset and ready for binding.
    Statement Prepare(const char* sql);
    bool Exec(const char* sql);
    void Close();
  };
  // The connection a read goes through, holding the writer's lock when it is the writer's.
  struct Reading {
    std::unique_lock<std::mutex> lock;
    Connection* connection;
    Statement Prepare(const char* sql);
  };
  Reading Read();
  // Holds the writer's connection for a write.
  class WriteLock {
   public:
    explicit WriteLock(SqliteStore& store);

   private:
    std::unique_lock<std::mutex> lock_;
  };
  Statement Prepare(const char* sql);
  bool Exec(const char* sql);
  StoreStatus WriteFieldIndex(const std::string& className, const std::string& id,
                              const nlohmann::json& fields);
  // The writes of Update*Fields(If): conditional when `expected` is given.
  StoreStatus UpdateUser(const std::string& id, const nlohmann::json* expected, const nlohmann::json& fields,
                         std::int64_t updatedAtMs);
  StoreStatus UpdateObject(const std::string& className, const std::string& id,
                           const nlohmann::json* expected, const nlohmann::json& fields,
                           std::int64_t updatedAtMs);
  StoreStatus FindUser(const char* sql, const std::string& key, StoredUser* out);
  void BindQuery(Statement& s, const ObjectQuery& query, std::int64_t limit, std::int64_t skip);
  StoreStatus CollectObjects(Statement& s, std::vector<StoredObject>* out, Budget& budget);
  StoreStatus FindObjectsOn(Reading& r, const ObjectQuery& query, std::vector<StoredObject>* out,
                            Budget& budget);
  bool HasOwnerColumn();

  // Read connections kept at most; threads past them read through the writer.
  static constexpr std::size_t kMaxReaders = 64;

  std::filesystem::path file_;
  // Guards the writer connection; `writersWaiting_` counts writes waiting for it, which reads then leave it
  // to.
  std::mutex mutex_;
  std::atomic<int> writersWaiting_{0};
  Connection writer_;
  std::string openError_;
  bool corrupt_ = false;
  bool readers_ = false;
  std::mutex readersMutex_;
  std::unordered_map<std::thread::id, std::unique_ptr<Connection>> readerConnections_;
};

}  // namespace backend
