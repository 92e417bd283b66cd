#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace backend {

// kLimitReached: a counted attempt was refused because one of its keys is at its limit.
enum class StoreStatus { kOk, kNotFound, kUserNameTaken, kEmailTaken, kLimitReached, kFailed };

struct StoredUser {
  std::string id;
  std::string userName;
  std::string email;
  std::string passwordHash;  // Argon2id string form, salt included
  std::int64_t createdAtMs = 0;
  std::int64_t updatedAtMs = 0;
  nlohmann::json fields = nlohmann::json::object();
  // See `StoredObject::fieldsText`.
  std::string fieldsText;
};

struct StoredObject {
  std::string id;
  std::string className;
  // The device that created the record (see `StoredDevice::ownerId`); empty for records made before devices
  // owned them.
  std::string ownerId;
  std::int64_t createdAtMs = 0;
  std::int64_t updatedAtMs = 0;
  nlohmann::json fields = nlohmann::json::object();
  // The fields as the store holds them (the compact JSON text `fields.dump()` wrote), set by a read so that a
  // reply can carry them without parsing and writing them again; empty when unknown. Whoever changes
  // `fields` clears it. A find reads the text only and leaves `fields` empty; a read of one record fills
  // both.
  std::string fieldsText;
};

// The fields of a row read from a store: `text` kept, and parsed into `fields` when `parse` is set (a find
// leaves them as text). False when the text is not a JSON object.
bool ReadFields(std::string text, bool parse, nlohmann::json* fields, std::string* fieldsText);

// One equality condition, a descending order on a numeric field and a limit, each optional. Records that
// lack a number in the order field come after the others; ties keep a stable order.
struct ObjectQuery {
  std::string className;
  std::optional<std::string> whereKey;
  nlohmann::json whereValue;  // null, boolean, number or text
  std::optional<std::string> orderKey;
  std::optional<int> limit;
  // Records passed over first (paging).
  std::int64_t skip = 0;
  // A find stops before the record that would take the records' encoded fields past this many bytes (it
  // always returns at least one record when one matches); 0: no budget.
  std::size_t maxBytes = 0;
};

// One key of a counted attempt and the number of attempts it may have within the window.
struct AttemptLimit {
  std::string key;
  int limit = 0;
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
  // `truncated` (may be null) is set when the byte budget ended the list before the limit.
  virtual StoreStatus FindObjects(const ObjectQuery& query, std::vector<StoredObject>* out,
                                  bool* truncated = nullptr) = 0;
  virtual StoreStatus CountObjects(const ObjectQuery& query, std::int64_t* count) = 0;

  // Push installations: one row per device, the latest registration wins.
  virtual StoreStatus UpsertInstallation(const std::string& deviceId, const std::string& applicationId,
                                         std::int64_t nowMs) = 0;

  // Sets a new password hash and closes every session of the user except the one kept (by its hash), at once.
  virtual StoreStatus ReplacePassword(const std::string& userId, const std::string& passwordHash,
                                      std::int64_t updatedAtMs, const std::string& keptTokenHash) = 0;

  // Device credentials, kept by their hash only: `ownerId` is what records name as their owner.
  virtual StoreStatus InsertDevice(const std::string& credentialHash, const std::string& ownerId,
                                   const std::string& deviceId, std::int64_t nowMs) = 0;
  // kNotFound for an unknown credential.
  virtual StoreStatus FindDeviceOwner(const std::string& credentialHash, std::string* ownerId) = 0;
  // The owner of the first device credential registered under `deviceId`: where that identifier's push
  // notifications go. kNotFound when none was.
  virtual StoreStatus FindFirstDeviceOwner(const std::string& deviceId, std::string* ownerId) = 0;
  // Push notifications waiting for a device owner: `payload` is one field value as JSON text; past `keep`
  // waiting ones the oldest go. Take hands them out oldest first and forgets them, atomically.
  virtual StoreStatus QueueNotification(const std::string& ownerId, const std::string& payload,
                                        std::int64_t nowMs, std::int64_t keep) = 0;
  virtual StoreStatus TakeNotifications(const std::string& ownerId, std::vector<std::string>* payloads) = 0;
  // Makes `ownerId` the owner of a record that has none; kNotFound when there is no such record.
  virtual StoreStatus ClaimObject(const std::string& className, const std::string& id,
                                  const std::string& ownerId) = 0;

  // Counted attempts (the failed log-in throttle). Atomically: forgets attempts older than the window, then
  // either refuses with kLimitReached, when a key already has `limit` attempts inside the window, or counts
  // one attempt under every key and names it in `attemptId`. At most `maxRows` attempt rows are kept; past
  // that the oldest go first.
  virtual StoreStatus TakeAttempt(const std::vector<AttemptLimit>& keys, std::int64_t nowMs,
                                  std::int64_t windowMs, std::int64_t maxRows, std::string* attemptId) = 0;
  // Takes one attempt back and forgets every attempt counted under `clearedKey` (empty: none).
  virtual StoreStatus ReleaseAttempt(const std::string& attemptId, const std::string& clearedKey) = 0;
  // Attempt rows now kept (for tests and monitoring).
  virtual StoreStatus CountAttempts(std::int64_t* count) = 0;

  // The same writes, made only while the stored fields are still `expected` (as read before merging);
  // kNotFound when the row is gone or another writer changed it since. Several processes on one database
  // merge through these, so that no acknowledged change is lost. The defaults write unconditionally (one
  // writer only).
  virtual StoreStatus UpdateUserFieldsIf(const std::string& id, const nlohmann::json& expected,
                                         const nlohmann::json& fields, std::int64_t updatedAtMs) {
    (void)expected;
    return UpdateUserFields(id, fields, updatedAtMs);
  }
  virtual StoreStatus UpdateObjectFieldsIf(const std::string& className, const std::string& id,
                                           const nlohmann::json& expected, const nlohmann::json& fields,
                                           std::int64_t updatedAtMs) {
    (void)expected;
    return UpdateObjectFields(className, id, fields, updatedAtMs);
  }

  // Whether this thread's last failed call failed because the database could not be reached (as opposed to
  // refusing or breaking the request); such a call may succeed once the database is back.
  virtual bool LastFailureUnavailable() const { return false; }
};

}  // namespace backend
