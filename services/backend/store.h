#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace backend {

enum class StoreStatus { kOk, kNotFound, kUserNameTaken, kEmailTaken, kFailed };

struct StoredUser {
  std::string id;
  std::string userName;
  std::string email;
  std::string passwordHash;  // Argon2id string form, salt included
  std::int64_t createdAtMs = 0;
  std::int64_t updatedAtMs = 0;
  nlohmann::json fields = nlohmann::json::object();
};

struct StoredObject {
  std::string id;
  std::string className;
  std::int64_t createdAtMs = 0;
  std::int64_t updatedAtMs = 0;
  nlohmann::json fields = nlohmann::json::object();
};

// One equality condition, a descending order on a numeric field and a limit, each optional. Records that
// lack a number in the order field come after the others; ties keep a stable order.
struct ObjectQuery {
  std::string className;
  std::optional<std::string> whereKey;
  nlohmann::json whereValue;  // null, boolean, number or text
  std::optional<std::string> orderKey;
  std::optional<int> limit;
};

// Durable storage of the backend service. Every call is atomic and thread-safe; an acknowledged write
// survives the process being killed.
class Store {
 public:
  virtual ~Store() = default;

  virtual StoreStatus InsertUser(const StoredUser& user) = 0;
  virtual StoreStatus FindUserByName(const std::string& userName, StoredUser* out) = 0;
  virtual StoreStatus FindUserById(const std::string& id, StoredUser* out) = 0;
  virtual StoreStatus UpdateUserFields(const std::string& id, const nlohmann::json& fields,
                                       std::int64_t updatedAtMs) = 0;
  // Replaces the password hash and, in the same transaction, closes every session of the user except the
  // one whose token hash is `keptTokenHash`.
  virtual StoreStatus UpdateUserPassword(const std::string& id, const std::string& passwordHash,
                                         const std::string& keptTokenHash) = 0;

  // Sessions are kept by the hash of their token only.
  virtual StoreStatus InsertSession(const std::string& tokenHash, const std::string& userId,
                                    std::int64_t expiresAtMs) = 0;
  // kNotFound for an unknown or expired session.
  virtual StoreStatus FindSessionUser(const std::string& tokenHash, std::int64_t nowMs,
                                      std::string* userId) = 0;
  virtual StoreStatus DeleteSession(const std::string& tokenHash) = 0;
  // Removes the sessions expired by `nowMs`.
  virtual StoreStatus PurgeSessions(std::int64_t nowMs) = 0;

  virtual StoreStatus InsertObject(const StoredObject& object) = 0;
  virtual StoreStatus UpdateObjectFields(const std::string& className, const std::string& id,
                                         const nlohmann::json& fields, std::int64_t updatedAtMs) = 0;
  virtual StoreStatus FindObject(const std::string& className, const std::string& id, StoredObject* out) = 0;
  virtual StoreStatus DeleteObject(const std::string& className, const std::string& id) = 0;
  virtual StoreStatus FindObjects(const ObjectQuery& query, std::vector<StoredObject>* out) = 0;
  virtual StoreStatus CountObjects(const ObjectQuery& query, std::int64_t* count) = 0;

  // Push installations: one row per device, the latest registration wins.
  virtual StoreStatus UpsertInstallation(const std::string& deviceId, const std::string& applicationId,
                                         std::int64_t nowMs) = 0;
};

}  // namespace backend
