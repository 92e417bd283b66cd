#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/backend/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// The backend's store in one SQLite file: write-ahead log with full synchronisation, every value bound as a
// parameter. Object fields are mirrored into an index table (one row per field, text or number) so that an
// equality on any field and a descending order on a numeric field are index lookups.
class SqliteStore : public Store {
 public:
  // Opens or creates the database; on failure the store is not open and every call fails.
  explicit SqliteStore(const std::filesystem::path& file);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  const std::string& OpenError() const { return openError_; }

  StoreStatus InsertUser(const StoredUser& user) override;
  StoreStatus FindUserByName(const std::string& userName, StoredUser* out) override;
  StoreStatus FindUserById(const std::string& id, StoredUser* out) override;
  StoreStatus UpdateUserFields(const std::string& id, const nlohmann::json& fields,
                               std::int64_t updatedAtMs) override;
  StoreStatus UpdateUserPassword(const std::string& id, const std::string& passwordHash,
                                 const std::string& keptTokenHash) override;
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
  StoreStatus FindObjects(const ObjectQuery& query, std::vector<StoredObject>* out) override;
  StoreStatus CountObjects(const ObjectQuery& query, std::int64_t* count) override;
  StoreStatus UpsertInstallation(const std::string& deviceId, const std::string& applicationId,
                                 std::int64_t nowMs) override;

 private:
  class Statement;
  friend class Statement;
  // A cached prepared statement for this exact SQL text, reset and ready for binding.
  Statement Prepare(const char* sql);
  bool Exec(const char* sql);
  StoreStatus WriteFieldIndex(const std::string& className, const std::string& id,
                              const nlohmann::json& fields);
  StoreStatus FindUser(const char* sql, const std::string& key, StoredUser* out);
  void BindQuery(Statement& s, const ObjectQuery& query, std::int64_t limit);
  StoreStatus CollectObjects(Statement& s, std::vector<StoredObject>* out);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string openError_;
  std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace backend
